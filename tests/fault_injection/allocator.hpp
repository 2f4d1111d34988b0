// The fault-injecting allocator of the fault-injection suite: the test program's own malloc family
// (every library of the process allocates through it, operator new included, since the standard
// library's operator new calls malloc), forwarding to the C library's. While armed on a thread, it
// fails the Nth allocation that thread makes (or the first made from a chosen function, for a stable
// reproduction; or, exhausted everywhere, every thread's made from it; or any thread's at random) and counts them; the process's
// live bytes are counted throughout; freed blocks are held back in a quarantine filled with a pattern,
// and a block whose pattern has changed when it leaves (or at a check) was written after it was freed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fault_injection {

// Fails the nth allocation (1-based) this thread makes from now on; 0 counts without failing.
// `site`, when not null, is a substring of the mangled name of a function on the stack of the
// allocation to fail (the nth such one), or of the file name of that function's object: a
// reproduction that does not move when the code before it allocates more or less, or the
// allocations made under one library alone, not those of its caller.
void arm(std::int64_t nth, const char* site = nullptr);
// Fails every allocation this thread makes from now on, until disarm(): memory that has run out. With
// a site (as arm's), only the allocations made under it fail, and site_allocations() counts them.
void exhaust(const char* site = nullptr);
// As exhaust(site), on every thread of the process until disarm(): a resource that runs out for all (the runtime's
// workers and timers start threads too). The other threads' allocations are not counted.
void exhaust_everywhere(const char* site);
// Fails the nth allocation (1-based) that any thread of the process makes from now on (0 counts without failing):
// the runtime's workers' too, which launch the work a call has submitted after the call has returned.
void arm_every_thread(std::int64_t nth);
// Fails each allocation of any thread of the process that a draw seeded with `seed` picks, one in `one_in` on
// average, from now on, and one in `then_one_in` once one has failed: failures that fall anywhere, several in one
// call, as memory running short does (once short, it mostly stays so while the call goes on reporting). An
// allocation made under one of the `spared` sites (substrings as arm's; a list that ends with a null, kept by the
// caller until disarm()) is never failed: the ends a test does not ask about. failures() counts the failed ones.
void arm_at_random(std::uint64_t seed, std::int64_t one_in, std::int64_t then_one_in, const char* const* spared);
std::int64_t failures();
// Stops failing and counting; returns the allocations this thread (every thread, when armed so) made while armed.
std::int64_t disarm();
// Of those, the ones made under the site (until the failed one), while armed with one.
std::int64_t site_allocations();
// Whether the armed allocation has been failed.
bool failed();

// Bytes the process holds in live blocks (usable sizes), over every thread.
std::int64_t live_bytes();
// Until disarm(), remembers the blocks this thread allocates, until they are freed (on any thread);
// tracked_live_bytes() is what they hold: what the call between keeps, without the stray allocations
// of the runtime's workers.
void track();
std::int64_t tracked_live_bytes();
// Reports each block still tracked as "kept-block <bytes> <frames...>" (frames only with QORV_FI_KEPT
// set when track() was called).
void report_kept();

// Checks every quarantined block's pattern, then frees them all; the number of blocks written after
// they were freed since the process started (reported on descriptor `fd` as they are found).
std::int64_t drain_quarantine();
std::int64_t freed_blocks_written();

// Where reports go: the failed allocation's return addresses and every damaged freed block are
// written to this descriptor (-1: nowhere) as lines "site <hex>...", "freed-write <bytes> <offset>".
void report_to(int fd);

// Up to `max` return addresses of the failed allocation (the latest, when several failed), innermost first.
int failed_site(void** frames, int max);

}  // namespace fault_injection
