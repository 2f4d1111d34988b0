# The library itself: libqorv_sycl_lapack.so.5.
#
# Sources are every C and C++ source under api/, internal/, opt/, emitter/ and ucf/, whatever its extension
# (the source checks, tests/source_rules, refuse one that no library unit compiles). Headers: include/tavrin/ is
# the public interface (installed); include/qorv/ holds the library's shared internal headers (not
# installed).
find_package(OpenCL REQUIRED)

set(QORV_LIBRARY_SOURCE_DIRS api internal opt emitter ucf)
# The folders whose per-type files sit in <folder>/instances/ while the build treats them as the
# folder's own: they are ordered and grouped as if they sat beside the folder's code (the same table
# lines below, the same siblings, the same place in their unity group, where a file's order decides
# which names its neighbours see), so that a folder's listing shows its code and the build stays as
# it was.
set(QORV_UNITY_FOLDER_INSTANCES api/omp internal/blas internal/opencl internal/opencl_sycl opt/cholesky)
set(QORV_LIBRARY_SOURCES)
foreach(dir ${QORV_LIBRARY_SOURCE_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.cc
       ${PROJECT_SOURCE_DIR}/${dir}/*.cxx ${PROJECT_SOURCE_DIR}/${dir}/*.c++ ${PROJECT_SOURCE_DIR}/${dir}/*.cp
       ${PROJECT_SOURCE_DIR}/${dir}/*.C ${PROJECT_SOURCE_DIR}/${dir}/*.c)
  list(APPEND QORV_LIBRARY_SOURCES ${dir_sources})
endforeach()
set(source_keys)
foreach(src ${QORV_LIBRARY_SOURCES})
  file(RELATIVE_PATH key ${PROJECT_SOURCE_DIR} ${src})
  foreach(folder ${QORV_UNITY_FOLDER_INSTANCES})
    string(REGEX REPLACE "^${folder}/instances/([^/]*)$" "${folder}/\\1" key ${key})
  endforeach()
  set(QORV_SOURCE_OF_${key} ${src})
  list(APPEND source_keys ${key})
endforeach()
list(SORT source_keys)
set(QORV_LIBRARY_SOURCES)
foreach(key ${source_keys})
  list(APPEND QORV_LIBRARY_SOURCES ${QORV_SOURCE_OF_${key}})
endforeach()

# The one-work-item batched LU and Cholesky kernels (and the explicit-SIMD batched LU kernels) spend
# their time in column loops with run-time trip counts, which GCC's -O2 cost model leaves scalar: they compile apart, in qorv_lapack_kernels below.
file(GLOB QORV_VECTORIZED_KERNELS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/internal/lu/instances/[sdcz]getrf_batch_*_ref.cpp
  ${PROJECT_SOURCE_DIR}/internal/lu/instances/[sdcz]getrfnp_batch_*_ref.cpp
  ${PROJECT_SOURCE_DIR}/ucf/cholesky_batch/instances/potrf_batch_*.cpp
  ${PROJECT_SOURCE_DIR}/opt/getrf_batch_opt.cpp)
list(REMOVE_ITEM QORV_LIBRARY_SOURCES ${QORV_VECTORIZED_KERNELS})

# Unity builds in a few large groups. A source's routine stem is its file name without the leading
# type letter of a per-type file (dgetrf_usm_ref -> getrf) and without everything from the first
# underscore (getrf_batch_group_usm -> getrf). Every compile pays a fixed cost for the precompiled
# header and for the helpers all routines use (verbose lines, checks, accessors, event lists), and
# the routines of a family share most of the rest: one group per family costs far less than one
# group per routine. The table below names each directory's groups; a stem it does not name forms a
# group of its own. The heaviest groups come first in the build, so that on two cores none starts
# last.
function(qorv_unity_group dir group)
  string(REPLACE "/" "_" dir ${dir})
  foreach(stem ${ARGN})
    set(QORV_UNITY_GROUP_${dir}_${stem} ${dir}_${group} PARENT_SCOPE)
  endforeach()
endfunction()
# qorv_unity_join(<dir> <dir of the group> <group> <stems>...): the per-type instance files of a
# family folder (<folder>/<family>/instances/) join the group their family has in <dir of the group>.
function(qorv_unity_join dir group_dir group)
  string(REPLACE "/" "_" dir ${dir})
  string(REPLACE "/" "_" group_dir ${group_dir})
  foreach(stem ${ARGN})
    set(QORV_UNITY_GROUP_${dir}_${stem} ${group_dir}_${group} PARENT_SCOPE)
  endforeach()
endfunction()
qorv_unity_group(ucf solve fold)
qorv_unity_join(ucf/geinv_batch/instances ucf solve geinv)
qorv_unity_join(ucf/gesv/instances ucf solve gesv)
qorv_unity_join(ucf/getrs_batch/instances ucf solve getrs)
qorv_unity_join(ucf/geqrf/instances ucf geqrf geqrf)
qorv_unity_join(ucf/geqrf_batch/instances ucf geqrf geqrf)
qorv_unity_join(ucf/gels/instances ucf gels gels)
qorv_unity_join(ucf/orthogonal/instances ucf orthogonal orthogonal)
qorv_unity_join(ucf/host_only/instances ucf qr gerqf ungbr ungtr unmrq unmtr)
qorv_unity_join(ucf/host_only/instances ucf solve sytrf)
qorv_unity_join(ucf/orgqr_batch/instances ucf qr orgqr)
qorv_unity_join(ucf/ormqr_batch/instances ucf qr ormqr)
qorv_unity_group(internal eigen heev heevd heevx hegst hegvd hegvx hetrd steqr syev syevd syevx sygst sygvd sygvx sytrd)
qorv_unity_group(internal svd gebrd gesvd gesvda)
qorv_unity_group(internal lu getrf getrfnp)
qorv_unity_group(internal solve getrs getrsnp trtrs)
qorv_unity_group(internal common device errors laset laswp potrf verbose)
# The run-time loaders (qorv_cl_*, qorv_omp_*) look their libraries' entries up by name: an object of their own
# holds no other strings that a look-up could take (tests/process_intact).
qorv_unity_group(internal loaders qorv)
qorv_unity_join(internal/eigen/instances internal eigen heev heevd heevx hetrd steqr syev syevd syevx sytrd)
qorv_unity_join(internal/generalized/instances internal eigen hegst hegvd hegvx sygst sygvd sygvx)
qorv_unity_join(internal/generalized/instances internal common potrf)
qorv_unity_join(internal/svd/instances internal svd gebrd gesvd gesvda)
qorv_unity_join(internal/lu/instances internal lu getrf getrfnp)
qorv_unity_join(internal/lu/instances internal common laset laswp)
qorv_unity_join(internal/solve/instances internal solve getrs getrsnp trtrs)
qorv_unity_join(internal/solve/instances internal getri getri)
qorv_unity_join(internal/batch_inverse/instances internal getri getri)
qorv_unity_join(internal/batch_inverse/instances internal solve getrs getrsnp)
qorv_unity_join(ucf/cholesky/instances ucf potrf potrf)
qorv_unity_join(ucf/cholesky_inverse/instances ucf cholesky lauum potri)
qorv_unity_join(ucf/cholesky_solve/instances ucf cholesky potrs)
qorv_unity_join(ucf/trtrs_batch/instances ucf solve trtrs)
qorv_unity_join(ucf/trtri/instances ucf trtri trtri)
qorv_unity_group(internal/blas blas gemm hemm her2k symm syr2k trmm trsm)
qorv_unity_group(internal/opencl opencl frame sources geqr2 ilp64 lacpy larfb larft laset laswp laxpy lp64 set trans gemm trmm trsm)
qorv_unity_group(internal/opencl_sycl copies lacpy laxpy trans)
qorv_unity_group(internal/opencl_sycl fills laset laswp set ilp64 lp64)
qorv_unity_group(internal/opencl_sycl qr_panel geqr2 larft larfb)
qorv_unity_group(emitter emitter allocator common dependency elf encoding interface opencl operations prologue readers scoreboard stream)
qorv_unity_group(api fronts exceptions)
qorv_unity_join(api/eigen/instances api eigen heev heevd heevx hegvd hegvx hetrd steqr syev syevd syevx sygvd sygvx sytrd)
qorv_unity_join(api/lu/instances api fronts getrf getrfnp getri getrs getrsnp lu)
qorv_unity_join(api/svd/instances api fronts gebrd gesvd gesvda)
qorv_unity_join(api/trtrs/instances api fronts trtrs)

# qorv_unity_groups(<sources>): puts every source of the list in its group.
function(qorv_unity_groups)
  foreach(src ${ARGN})
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(dir ${src} DIRECTORY)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    if(dir MATCHES "^(.*)/instances$")
      set(folder ${CMAKE_MATCH_1})
      if(folder IN_LIST QORV_UNITY_FOLDER_INSTANCES)
        set(dir ${folder})
      endif()
    endif()
    set(sibling_dirs ${dir})
    if(dir IN_LIST QORV_UNITY_FOLDER_INSTANCES)
      list(APPEND sibling_dirs ${dir}/instances)
    endif()
    set(stem ${name})
    # A per-type file has a sibling with another of the letters s, d, c, z.
    if(name MATCHES "^[sdcz]([a-z].*)$")
      set(rest ${CMAKE_MATCH_1})
      set(siblings 0)
      foreach(p s d c z)
        foreach(sibling_dir ${sibling_dirs})
          if(EXISTS ${PROJECT_SOURCE_DIR}/${sibling_dir}/${p}${rest}.cpp)
            math(EXPR siblings "${siblings} + 1")
          endif()
        endforeach()
      endforeach()
      if(siblings GREATER 1)
        set(stem ${rest})
      endif()
    endif()
    string(REGEX REPLACE "_.*$" "" stem ${stem})
    string(REPLACE "/" "_" dir ${dir})
    if(DEFINED QORV_UNITY_GROUP_${dir}_${stem})
      set(group ${QORV_UNITY_GROUP_${dir}_${stem}})
    else()
      set(group ${dir}_${stem})
    endif()
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${group})
  endforeach()
endfunction()
# The library's code compiles once, into two object libraries: the shared library is linked from them,
# and so are the test programs that drive its inner layers (qorv_lapack_inner below).
add_library(qorv_lapack_objects OBJECT ${QORV_LIBRARY_SOURCES})
set_target_properties(qorv_lapack_objects PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
qorv_unity_groups(${QORV_LIBRARY_SOURCES})
# The standard library and the SYCL headers, parsed once for every group (cmake/QorvHelpers.cmake).
target_precompile_headers(qorv_lapack_objects PRIVATE ${QORV_PCH_HEADERS} <qorv_sycl_blas.hpp>)

# The vectorized kernels, with the cost model that vectorizes their loops, grouped across the element
# types: a group holds one caller of each type's elimination, which is then inlined into its kernel
# as in a compile of its own (two callers of one type in a group would share an out-of-line copy, and
# the batched LU would lose a fifth of its speed). The batched Cholesky sources keep a group each.
add_library(qorv_lapack_kernels OBJECT ${QORV_VECTORIZED_KERNELS})
set_target_properties(qorv_lapack_kernels PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
foreach(src ${QORV_VECTORIZED_KERNELS})
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "^[sdcz]getrf" "getrf" variant ${name})
  set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${variant})
endforeach()
target_compile_options(qorv_lapack_kernels PRIVATE
  "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-fvect-cost-model=dynamic>")
# A precompiled header of their own: the library's was built without their cost model.
target_precompile_headers(qorv_lapack_kernels PRIVATE ${QORV_PCH_HEADERS} <qorv_sycl_blas.hpp>)

# What both object libraries compile with. The dynamic symbol table is the interface: everything is hidden
# but what the public headers declare (each wraps its declarations in a visibility pragma, and the query
# templates carry the attribute themselves, since g++ narrows a template instance to the visibility of
# the SYCL classes in its signature) and what the internal headers mark with QORV_EXPORT
# (include/qorv/export.hpp); tests/public_interface/exported_symbols.txt keeps the list. The instances of
# the library's templates and inline functions, and of the SYCL headers', stay inside: a program built
# against other headers keeps its own, and the loader has that many fewer symbols to bind.
foreach(objects qorv_lapack_objects qorv_lapack_kernels)
  set_target_properties(${objects} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_definitions(${objects} PRIVATE QORV_BUILDING_LIBRARY)
  target_compile_features(${objects} PUBLIC cxx_std_17)
  target_include_directories(${objects} PUBLIC ${PROJECT_SOURCE_DIR}/include)
  # OpenCL headers only: the run-time loader opens the ICD loader itself.
  target_include_directories(${objects} PRIVATE ${OpenCL_INCLUDE_DIRS})
  target_link_libraries(${objects} PUBLIC sycl qorv_sycl_blas PRIVATE qorv_core ${CMAKE_DL_LIBS})
endforeach()

add_library(qorv_sycl_lapack SHARED $<TARGET_OBJECTS:qorv_lapack_objects> $<TARGET_OBJECTS:qorv_lapack_kernels>)
add_library(QorvLapack::qorv_sycl_lapack ALIAS qorv_sycl_lapack)
set_target_properties(qorv_sycl_lapack PROPERTIES
  OUTPUT_NAME qorv_sycl_lapack
  LINKER_LANGUAGE CXX
  VERSION 5.0.0
  SOVERSION 5)
# libstdc++ declares its namespaces with default visibility, so the instances the library makes of its
# templates over built-in types (a vector<double>'s growth, a shared pointer's control block) escape
# -fvisibility=hidden; the version script keeps them local.
set(QORV_LIBRARY_VERSION_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/qorv_sycl_lapack.ver)
target_link_options(qorv_sycl_lapack PRIVATE "LINKER:--version-script=${QORV_LIBRARY_VERSION_SCRIPT}")
set_property(TARGET qorv_sycl_lapack APPEND PROPERTY LINK_DEPENDS ${QORV_LIBRARY_VERSION_SCRIPT})
target_compile_features(qorv_sycl_lapack PUBLIC cxx_std_17)
target_include_directories(qorv_sycl_lapack
  PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The BLAS-like entries of the public interface take the GPU BLAS's option enumerations.
target_link_libraries(qorv_sycl_lapack
  PUBLIC sycl qorv_sycl_blas
  PRIVATE qorv_core ${CMAKE_DL_LIBS})
# Per-thread state is held in thread keys whose destructors are the library's code (include/qorv/per_thread.hpp):
# it stays mapped once loaded, or a thread that ends after a dlclose would call into nothing.
target_link_options(qorv_sycl_lapack PRIVATE LINKER:-z,nodelete)

# The targets whose objects the shared library is made of, for the source checks (tests/source_rules/commands.py
# reads every unit of theirs): the shared library itself, the object libraries whose objects its sources take,
# and the static, object and interface libraries of the build it links, to any depth (a shared library it
# links is a module of its own). Written once the whole configuration is read, so that a source any folder
# adds to one of them later counts.
function(_qorv_library_targets)
  set(targets)
  set(pending qorv_sycl_lapack)
  while(pending)
    list(POP_FRONT pending target)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      set(target ${aliased})
    endif()
    get_target_property(imported ${target} IMPORTED)
    get_target_property(type ${target} TYPE)
    if(imported OR target IN_LIST targets OR
       (NOT target STREQUAL "qorv_sycl_lapack" AND NOT type MATCHES "^(STATIC|OBJECT|INTERFACE)_LIBRARY$"))
      continue()
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND targets ${target})
      _qorv_link_items(pending ${target} SOURCES LINK_LIBRARIES)
    endif()
    _qorv_link_items(pending ${target} INTERFACE_SOURCES INTERFACE_LINK_LIBRARIES)
  endwhile()
  list(JOIN targets "\n" text)
  file(WRITE ${PROJECT_BINARY_DIR}/qorv_library_targets.txt "${text}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _qorv_library_targets)

# The library's code for a test program that drives its inner layers (an extern template instance, a
# layer below the public routines), which the shared library no longer exports: the program links the
# library's objects in place of the shared library, never beside it (qorv_one_library_copy refuses a process
# that would hold both), so that a process holds one road table and one copy of every registration.
add_library(qorv_lapack_inner INTERFACE)
target_sources(qorv_lapack_inner INTERFACE $<TARGET_OBJECTS:qorv_lapack_objects> $<TARGET_OBJECTS:qorv_lapack_kernels>)
target_link_libraries(qorv_lapack_inner INTERFACE sycl qorv_sycl_blas qorv_core ${CMAKE_DL_LIBS})
target_include_directories(qorv_lapack_inner INTERFACE ${PROJECT_SOURCE_DIR}/include)

install(TARGETS qorv_sycl_lapack EXPORT ${QORV_EXPORT_NAME}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tavrin DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
