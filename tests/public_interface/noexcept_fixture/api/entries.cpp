// Each form of a C-linkage definition once without noexcept (refused), beside the same form with it and
// the declarations that are no such definitions (accepted).
#include <tavrin/qorv/lapack/c_noexcept.h>
#include "../include/table.h"
#include "../include/prototypes.h"
#include <qorv_core_types.h>
#include <CL/cl.h>

extern "C" int one_line(int x) { return x; }
extern "C" int one_line_kept(int x) noexcept { return x; }

extern "C" {

void in_block(void) {}
void in_block_kept(void) noexcept {}

void over_lines(const char* name,
                int count,
                void* data)
{
  (void)name;
}
void over_lines_kept(const char* name,
                     int count) noexcept
{
}

cl_int CL_API_CALL forwarder(cl_uint n, void (CL_CALLBACK* notify)(void* user_data) noexcept) { return 0; }
cl_int CL_API_CALL forwarder_kept(cl_uint n, void (CL_CALLBACK* notify)(void* user_data)) noexcept { return 0; }

int refuses_to_promise(void) noexcept(false) { return 0; }
int attributed_kept(void) noexcept __attribute__((used)) { return 0; }

namespace inner {
int in_namespace(void) { return 1; }
int in_namespace_kept(void) noexcept { return 1; }
}  // namespace inner

FIXTURE_TABLE(FIXTURE_POINTER)
FIXTURE_TABLE(FIXTURE_DEFINE_KEPT)
FIXTURE_TABLE(FIXTURE_DEFINE)

// Prototypes, function-pointer variables, a class's members, a block of C++ linkage, a lambda.
int prototype(int);
int prototype_over_lines(int first,
                         int second);
int (*pointer)(int) = nullptr;
struct record {
  int member() { return 0; }
};
extern "C++" {
int cxx_inside(void) { return 0; }
}
int with_lambda(void) noexcept {
  auto f = [](int x) { return x; };
  return f(1);
}

}  // extern "C"

FIXTURE_EXTERN_KEPT(made_kept)

// C linkage from an earlier declaration, here or in a header, and from the host core's block macros; the same
// name in another namespace is another function.
extern "C" int declared_first(int x);
int declared_first(int x) { return x; }
int declared_in_header(int x) { return x; }
namespace other {
int declared_first(int x) { return x; }
}  // namespace other
QORV_CORE_EXTERN_C_BEGIN
int between_macros(void) { return 0; }
int between_macros_kept(void) noexcept { return 0; }
QORV_CORE_EXTERN_C_END
int after_macros(void) { return 0; }

// A raw literal is text: the definition in it is none, the comment it opens opens none.
const char* program = R"cl(
extern "C" void in_raw(void) {}
/* )" is no end of it )cl";
extern "C" int after_raw(void) { return 0; }
// */

// Linkage and exception specifier from the library's macros: a C-linkage macro before the definition, a
// macro's noexcept condition, the public headers' QORV_NOEXCEPT, and a function of internal linkage in an
// extern "C" block, which no C caller reaches by name.
#define QORV_C_API extern "C" __attribute__((visibility("default")))
#define QORV_C_ENTRIES_NOTHROW false
#define QORV_C_ENTRIES_KEPT true
QORV_C_API int by_macro(int x) { return x; }
QORV_C_API int by_macro_kept(int x) noexcept { return x; }
extern "C" int by_condition(int x) noexcept(QORV_C_ENTRIES_NOTHROW) { return x; }
extern "C" int by_condition_kept(int x) noexcept(QORV_C_ENTRIES_KEPT) { return x; }
extern "C" int spelled_kept(int x) QORV_NOEXCEPT { return x; }
extern "C" {
static int internal_kept(int x) { return x; }
}
int use_internal(int x) noexcept { return internal_kept(x); }
FIXTURE_EXTERN(made_plain)
