// Names of code addresses for the fault-injection suite's reports and sites. The library exports only its
// interface, so the loader's table (dladdr) names few of its functions; each object's own symbol table
// (.symtab, kept in every build type) names them all.
#pragma once

namespace fault_injection {

// The mangled name of the function that holds `address`: the dynamic symbol table's, else the object's own
// symbol table's; null when neither names it. An object's table is read on its first lookup (which
// allocates) and kept for the process; the lookups are safe on several threads.
const char* symbol_of(void* address);

}  // namespace fault_injection
