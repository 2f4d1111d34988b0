# The library itself: libqorv_sycl_lapack.so.5.
#
# Sources are every .cpp under api/, internal/, opt/, emitter/ and ucf/. Headers: include/tavrin/ is
# the public interface (installed); include/qorv/ holds the library's shared internal headers (not
# installed).
find_package(OpenCL REQUIRED)

set(QORV_LIBRARY_SOURCE_DIRS api internal opt emitter ucf)
set(QORV_LIBRARY_SOURCES)
foreach(dir ${QORV_LIBRARY_SOURCE_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND QORV_LIBRARY_SOURCES ${dir_sources})
endforeach()
list(SORT QORV_LIBRARY_SOURCES)

add_library(qorv_sycl_lapack SHARED ${QORV_LIBRARY_SOURCES})

# Unity builds grouped per routine: every source joins the group of its directory and routine stem,
# the file name without the leading type letter of a per-type file (dgetrf_usm_ref -> getrf) and
# without everything from the first underscore (getrf_batch_group_usm -> getrf). Nearly all the
# time of a small file goes into parsing the SYCL headers; a group pays for that once.
set_target_properties(qorv_sycl_lapack PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
foreach(src ${QORV_LIBRARY_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  get_filename_component(dir ${src} DIRECTORY)
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
  set(stem ${name})
  # A per-type file has a sibling with another of the letters s, d, c, z.
  if(name MATCHES "^[sdcz]([a-z].*)$")
    set(rest ${CMAKE_MATCH_1})
    set(siblings 0)
    foreach(p s d c z)
      if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/${p}${rest}.cpp)
        math(EXPR siblings "${siblings} + 1")
      endif()
    endforeach()
    if(siblings GREATER 1)
      set(stem ${rest})
    endif()
  endif()
  string(REGEX REPLACE "_.*$" "" stem ${stem})
  string(REPLACE "/" "_" group "${dir}_${stem}")
  set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${group})
endforeach()
# The standard library and the SYCL headers, parsed once for every group (cmake/QorvHelpers.cmake).
target_precompile_headers(qorv_sycl_lapack PRIVATE ${QORV_PCH_HEADERS} <qorv_sycl_blas.hpp>)
# The one-work-item batched LU and Cholesky kernels spend their time in column loops with run-time
# trip counts, which GCC's -O2 cost model leaves scalar.
file(GLOB QORV_VECTORIZED_KERNELS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/internal/[sdcz]getrf_batch_*_ref.cpp
  ${PROJECT_SOURCE_DIR}/internal/[sdcz]getrfnp_batch_*_ref.cpp
  ${PROJECT_SOURCE_DIR}/ucf/potrf_batch_*.cpp)
set_source_files_properties(${QORV_VECTORIZED_KERNELS} PROPERTIES
  COMPILE_OPTIONS "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-fvect-cost-model=dynamic>")
add_library(QorvLapack::qorv_sycl_lapack ALIAS qorv_sycl_lapack)
set_target_properties(qorv_sycl_lapack PROPERTIES
  OUTPUT_NAME qorv_sycl_lapack
  VERSION 5.0.0
  SOVERSION 5)
target_compile_features(qorv_sycl_lapack PUBLIC cxx_std_17)
target_include_directories(qorv_sycl_lapack
  PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# OpenCL headers only: the run-time loader opens the ICD loader itself.
target_include_directories(qorv_sycl_lapack PRIVATE ${OpenCL_INCLUDE_DIRS})
# The BLAS-like entries of the public interface take the GPU BLAS's option enumerations.
target_link_libraries(qorv_sycl_lapack
  PUBLIC sycl qorv_sycl_blas
  PRIVATE qorv_core ${CMAKE_DL_LIBS})

install(TARGETS qorv_sycl_lapack EXPORT ${QORV_EXPORT_NAME}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tavrin DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
