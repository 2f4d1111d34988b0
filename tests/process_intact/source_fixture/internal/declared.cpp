// A function of the C library that the library declares itself, then calls (refused).
extern "C" unsigned alarm(unsigned seconds) noexcept;
namespace tavrin::qorv::lapack::internal {
inline void own_alarm() { alarm(2); }
}  // namespace tavrin::qorv::lapack::internal
