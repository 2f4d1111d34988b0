/* The library's own copy of the OpenCL API: for each of 98 OpenCL functions cl<Name> an exported
 * forwarder qorv_cl<Name> with the same parameters and result, which calls the real function
 * through the exported pointer qorv_fp_cl<Name>. The pointers are filled on first use by opening
 * the OpenCL ICD loader "libOpenCL.so.1" at run time (qorv_cl_load_lib). A forwarder whose function
 * cannot be had prints service message 3 with its name, reports the end of the interface through the
 * service exit, which returns, and answers 2 (no OpenCL code: success is 0, refusals are negative),
 * null (errcode_ret left unwritten) or nothing, by its result type.
 *
 * QORV_CL_FUNCTIONS(X) lists the functions in the loader's table order as
 *   X(result type, OpenCL name, (parameter list), (argument list)). */
#ifndef QORV_CL_LOADER_H
#define QORV_CL_LOADER_H

#ifndef CL_TARGET_OPENCL_VERSION
/* CL/cl.h reads this macro to decide which parts of the API it declares, so it has to be set
   before the include below; set afterwards, it changes nothing. 300 selects OpenCL 3.0. The list
   below names types that older targets leave out, such as cl_queue_properties and cl_svm_mem_flags
   (2.0) or cl_kernel_sub_group_info (2.1), so a target below 210 would fail to compile here. The
   guard keeps a value the including source has already chosen, which must then be at least that
   high. If CL/cl.h was included earlier, its own include guard makes that earlier choice stand. */
#define CL_TARGET_OPENCL_VERSION 300
#endif
#include <CL/cl.h>
#include <tavrin/qorv/lapack/c_noexcept.h>

/* The parentheses around the third and fourth fields keep their commas from splitting them into
   further macro arguments, callback parameters included, and let an X write name params or name
   args as ready-made C. The argument list must repeat the parameter names in the same order, since
   a call built from it passes them by position. Entries have no separator, so X supplies its own
   semicolons. clSVMFree is the one entry whose result is plain void, so an X that stores a result
   needs a separate case for it. Each line but the last needs its trailing backslash, or the list
   ends early. */
#define QORV_CL_FUNCTIONS(X) \
  X(cl_int, clGetSupportedImageFormats, (cl_context context, cl_mem_flags flags, cl_mem_object_type image_type, cl_uint num_entries, cl_image_format* image_formats, cl_uint* num_image_formats), (context, flags, image_type, num_entries, image_formats, num_image_formats)) \
  X(cl_int, clGetKernelInfo, (cl_kernel kernel, cl_kernel_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (kernel, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clCompileProgram, (cl_program program, cl_uint num_devices, const cl_device_id* device_list, const char* options, cl_uint num_input_headers, const cl_program* input_headers, const char** header_include_names, void (CL_CALLBACK* pfn_notify)(cl_program program, void* user_data), void* user_data), (program, num_devices, device_list, options, num_input_headers, input_headers, header_include_names, pfn_notify, user_data)) \
  X(cl_int, clUnloadPlatformCompiler, (cl_platform_id platform), (platform)) \
  X(cl_int, clGetPlatformIDs, (cl_uint num_entries, cl_platform_id* platforms, cl_uint* num_platforms), (num_entries, platforms, num_platforms)) \
  X(cl_int, clEnqueueBarrierWithWaitList, (cl_command_queue command_queue, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, num_events_in_wait_list, event_wait_list, event)) \
  X(void*, clEnqueueMapBuffer, (cl_command_queue command_queue, cl_mem buffer, cl_bool blocking_map, cl_map_flags map_flags, size_t offset, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event, cl_int* errcode_ret), (command_queue, buffer, blocking_map, map_flags, offset, size, num_events_in_wait_list, event_wait_list, event, errcode_ret)) \
  X(cl_int, clEnqueueWriteBufferRect, (cl_command_queue command_queue, cl_mem buffer, cl_bool blocking_write, const size_t* buffer_origin, const size_t* host_origin, const size_t* region, size_t buffer_row_pitch, size_t buffer_slice_pitch, size_t host_row_pitch, size_t host_slice_pitch, const void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, buffer, blocking_write, buffer_origin, host_origin, region, buffer_row_pitch, buffer_slice_pitch, host_row_pitch, host_slice_pitch, ptr, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clGetKernelArgInfo, (cl_kernel kernel, cl_uint arg_indx, cl_kernel_arg_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (kernel, arg_indx, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clReleaseCommandQueue, (cl_command_queue command_queue), (command_queue)) \
  X(cl_int, clEnqueueCopyImageToBuffer, (cl_command_queue command_queue, cl_mem src_image, cl_mem dst_buffer, const size_t* src_origin, const size_t* region, size_t dst_offset, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, src_image, dst_buffer, src_origin, region, dst_offset, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clGetContextInfo, (cl_context context, cl_context_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (context, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clRetainCommandQueue, (cl_command_queue command_queue), (command_queue)) \
  X(cl_int, clEnqueueWriteImage, (cl_command_queue command_queue, cl_mem image, cl_bool blocking_write, const size_t* origin, const size_t* region, size_t input_row_pitch, size_t input_slice_pitch, const void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, image, blocking_write, origin, region, input_row_pitch, input_slice_pitch, ptr, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clEnqueueSVMUnmap, (cl_command_queue command_queue, void* svm_ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, svm_ptr, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_program, clCreateProgramWithBinary, (cl_context context, cl_uint num_devices, const cl_device_id* device_list, const size_t* lengths, const unsigned char** binaries, cl_int* binary_status, cl_int* errcode_ret), (context, num_devices, device_list, lengths, binaries, binary_status, errcode_ret)) \
  X(cl_int, clReleaseSampler, (cl_sampler sampler), (sampler)) \
  X(cl_int, clGetDeviceIDs, (cl_platform_id platform, cl_device_type device_type, cl_uint num_entries, cl_device_id* devices, cl_uint* num_devices), (platform, device_type, num_entries, devices, num_devices)) \
  X(cl_command_queue, clCreateCommandQueueWithProperties, (cl_context context, cl_device_id device, const cl_queue_properties* properties, cl_int* errcode_ret), (context, device, properties, errcode_ret)) \
  X(cl_int, clReleaseContext, (cl_context context), (context)) \
  X(cl_int, clEnqueueUnmapMemObject, (cl_command_queue command_queue, cl_mem memobj, void* mapped_ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, memobj, mapped_ptr, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_context, clCreateContext, (const cl_context_properties* properties, cl_uint num_devices, const cl_device_id* devices, void (CL_CALLBACK* pfn_notify)(const char* errinfo, const void* private_info, size_t cb, void* user_data), void* user_data, cl_int* errcode_ret), (properties, num_devices, devices, pfn_notify, user_data, errcode_ret)) \
  X(cl_int, clGetHostTimer, (cl_device_id device, cl_ulong* host_timestamp), (device, host_timestamp)) \
  X(cl_int, clSetEventCallback, (cl_event event, cl_int command_exec_callback_type, void (CL_CALLBACK* pfn_notify)(cl_event event, cl_int event_command_status, void* user_data), void* user_data), (event, command_exec_callback_type, pfn_notify, user_data)) \
  X(cl_int, clEnqueueCopyBuffer, (cl_command_queue command_queue, cl_mem src_buffer, cl_mem dst_buffer, size_t src_offset, size_t dst_offset, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, src_buffer, dst_buffer, src_offset, dst_offset, size, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clRetainContext, (cl_context context), (context)) \
  X(cl_context, clCreateContextFromType, (const cl_context_properties* properties, cl_device_type device_type, void (CL_CALLBACK* pfn_notify)(const char* errinfo, const void* private_info, size_t cb, void* user_data), void* user_data, cl_int* errcode_ret), (properties, device_type, pfn_notify, user_data, errcode_ret)) \
  X(cl_int, clRetainProgram, (cl_program program), (program)) \
  X(cl_int, clEnqueueCopyImage, (cl_command_queue command_queue, cl_mem src_image, cl_mem dst_image, const size_t* src_origin, const size_t* dst_origin, const size_t* region, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, src_image, dst_image, src_origin, dst_origin, region, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_program, clCreateProgramWithSource, (cl_context context, cl_uint count, const char** strings, const size_t* lengths, cl_int* errcode_ret), (context, count, strings, lengths, errcode_ret)) \
  X(cl_int, clGetMemObjectInfo, (cl_mem memobj, cl_mem_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (memobj, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_program, clLinkProgram, (cl_context context, cl_uint num_devices, const cl_device_id* device_list, const char* options, cl_uint num_input_programs, const cl_program* input_programs, void (CL_CALLBACK* pfn_notify)(cl_program program, void* user_data), void* user_data, cl_int* errcode_ret), (context, num_devices, device_list, options, num_input_programs, input_programs, pfn_notify, user_data, errcode_ret)) \
  X(cl_sampler, clCreateSamplerWithProperties, (cl_context context, const cl_sampler_properties* sampler_properties, cl_int* errcode_ret), (context, sampler_properties, errcode_ret)) \
  X(cl_int, clRetainSampler, (cl_sampler sampler), (sampler)) \
  X(void*, clEnqueueMapImage, (cl_command_queue command_queue, cl_mem image, cl_bool blocking_map, cl_map_flags map_flags, const size_t* origin, const size_t* region, size_t* image_row_pitch, size_t* image_slice_pitch, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event, cl_int* errcode_ret), (command_queue, image, blocking_map, map_flags, origin, region, image_row_pitch, image_slice_pitch, num_events_in_wait_list, event_wait_list, event, errcode_ret)) \
  X(cl_int, clEnqueueWriteBuffer, (cl_command_queue command_queue, cl_mem buffer, cl_bool blocking_write, size_t offset, size_t size, const void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, buffer, blocking_write, offset, size, ptr, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clRetainKernel, (cl_kernel kernel), (kernel)) \
  X(cl_int, clEnqueueReadBufferRect, (cl_command_queue command_queue, cl_mem buffer, cl_bool blocking_read, const size_t* buffer_origin, const size_t* host_origin, const size_t* region, size_t buffer_row_pitch, size_t buffer_slice_pitch, size_t host_row_pitch, size_t host_slice_pitch, void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, buffer, blocking_read, buffer_origin, host_origin, region, buffer_row_pitch, buffer_slice_pitch, host_row_pitch, host_slice_pitch, ptr, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clCreateSubDevices, (cl_device_id in_device, const cl_device_partition_property* properties, cl_uint num_devices, cl_device_id* out_devices, cl_uint* num_devices_ret), (in_device, properties, num_devices, out_devices, num_devices_ret)) \
  X(cl_int, clGetDeviceAndHostTimer, (cl_device_id device, cl_ulong* device_timestamp, cl_ulong* host_timestamp), (device, device_timestamp, host_timestamp)) \
  X(cl_int, clFinish, (cl_command_queue command_queue), (command_queue)) \
  X(cl_int, clGetEventInfo, (cl_event event, cl_event_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (event, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clGetEventProfilingInfo, (cl_event event, cl_profiling_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (event, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clSetKernelArgSVMPointer, (cl_kernel kernel, cl_uint arg_index, const void* arg_value), (kernel, arg_index, arg_value)) \
  X(cl_mem, clCreateImage, (cl_context context, cl_mem_flags flags, const cl_image_format* image_format, const cl_image_desc* image_desc, void* host_ptr, cl_int* errcode_ret), (context, flags, image_format, image_desc, host_ptr, errcode_ret)) \
  X(cl_int, clEnqueueSVMMemcpy, (cl_command_queue command_queue, cl_bool blocking_copy, void* dst_ptr, const void* src_ptr, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, blocking_copy, dst_ptr, src_ptr, size, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clReleaseKernel, (cl_kernel kernel), (kernel)) \
  X(cl_int, clEnqueueNativeKernel, (cl_command_queue command_queue, void (CL_CALLBACK* user_func)(void*), void* args, size_t cb_args, cl_uint num_mem_objects, const cl_mem* mem_list, const void** args_mem_loc, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, user_func, args, cb_args, num_mem_objects, mem_list, args_mem_loc, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clCreateKernelsInProgram, (cl_program program, cl_uint num_kernels, cl_kernel* kernels, cl_uint* num_kernels_ret), (program, num_kernels, kernels, num_kernels_ret)) \
  X(cl_int, clGetDeviceInfo, (cl_device_id device, cl_device_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (device, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clEnqueueNDRangeKernel, (cl_command_queue command_queue, cl_kernel kernel, cl_uint work_dim, const size_t* global_work_offset, const size_t* global_work_size, const size_t* local_work_size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, kernel, work_dim, global_work_offset, global_work_size, local_work_size, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clReleaseProgram, (cl_program program), (program)) \
  X(cl_int, clSetDefaultDeviceCommandQueue, (cl_context context, cl_device_id device, cl_command_queue command_queue), (context, device, command_queue)) \
  X(cl_mem, clCreatePipe, (cl_context context, cl_mem_flags flags, cl_uint pipe_packet_size, cl_uint pipe_max_packets, const cl_pipe_properties* properties, cl_int* errcode_ret), (context, flags, pipe_packet_size, pipe_max_packets, properties, errcode_ret)) \
  X(cl_int, clGetPlatformInfo, (cl_platform_id platform, cl_platform_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (platform, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clEnqueueReadBuffer, (cl_command_queue command_queue, cl_mem buffer, cl_bool blocking_read, size_t offset, size_t size, void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, buffer, blocking_read, offset, size, ptr, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clSetMemObjectDestructorCallback, (cl_mem memobj, void (CL_CALLBACK* pfn_notify)(cl_mem memobj, void* user_data), void* user_data), (memobj, pfn_notify, user_data)) \
  X(cl_int, clGetKernelSubGroupInfo, (cl_kernel kernel, cl_device_id device, cl_kernel_sub_group_info param_name, size_t input_value_size, const void* input_value, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (kernel, device, param_name, input_value_size, input_value, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clEnqueueCopyBufferRect, (cl_command_queue command_queue, cl_mem src_buffer, cl_mem dst_buffer, const size_t* src_origin, const size_t* dst_origin, const size_t* region, size_t src_row_pitch, size_t src_slice_pitch, size_t dst_row_pitch, size_t dst_slice_pitch, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, src_buffer, dst_buffer, src_origin, dst_origin, region, src_row_pitch, src_slice_pitch, dst_row_pitch, dst_slice_pitch, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clWaitForEvents, (cl_uint num_events, const cl_event* event_list), (num_events, event_list)) \
  X(cl_int, clEnqueueSVMMigrateMem, (cl_command_queue command_queue, cl_uint num_svm_pointers, const void** svm_pointers, const size_t* sizes, cl_mem_migration_flags flags, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, num_svm_pointers, svm_pointers, sizes, flags, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clReleaseMemObject, (cl_mem memobj), (memobj)) \
  X(cl_program, clCreateProgramWithBuiltInKernels, (cl_context context, cl_uint num_devices, const cl_device_id* device_list, const char* kernel_names, cl_int* errcode_ret), (context, num_devices, device_list, kernel_names, errcode_ret)) \
  X(cl_mem, clCreateBuffer, (cl_context context, cl_mem_flags flags, size_t size, void* host_ptr, cl_int* errcode_ret), (context, flags, size, host_ptr, errcode_ret)) \
  X(cl_int, clGetProgramBuildInfo, (cl_program program, cl_device_id device, cl_program_build_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (program, device, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clEnqueueFillBuffer, (cl_command_queue command_queue, cl_mem buffer, const void* pattern, size_t pattern_size, size_t offset, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, buffer, pattern, pattern_size, offset, size, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clEnqueueReadImage, (cl_command_queue command_queue, cl_mem image, cl_bool blocking_read, const size_t* origin, const size_t* region, size_t row_pitch, size_t slice_pitch, void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, image, blocking_read, origin, region, row_pitch, slice_pitch, ptr, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clEnqueueCopyBufferToImage, (cl_command_queue command_queue, cl_mem src_buffer, cl_mem dst_image, size_t src_offset, const size_t* dst_origin, const size_t* region, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, src_buffer, dst_image, src_offset, dst_origin, region, num_events_in_wait_list, event_wait_list, event)) \
  X(void*, clGetExtensionFunctionAddressForPlatform, (cl_platform_id platform, const char* func_name), (platform, func_name)) \
  X(cl_int, clSetKernelArg, (cl_kernel kernel, cl_uint arg_index, size_t arg_size, const void* arg_value), (kernel, arg_index, arg_size, arg_value)) \
  X(cl_int, clReleaseDevice, (cl_device_id device), (device)) \
  X(cl_mem, clCreateSubBuffer, (cl_mem buffer, cl_mem_flags flags, cl_buffer_create_type buffer_create_type, const void* buffer_create_info, cl_int* errcode_ret), (buffer, flags, buffer_create_type, buffer_create_info, errcode_ret)) \
  X(cl_int, clEnqueueFillImage, (cl_command_queue command_queue, cl_mem image, const void* fill_color, const size_t* origin, const size_t* region, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, image, fill_color, origin, region, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clGetPipeInfo, (cl_mem pipe, cl_pipe_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (pipe, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clEnqueueSVMMemFill, (cl_command_queue command_queue, void* svm_ptr, const void* pattern, size_t pattern_size, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, svm_ptr, pattern, pattern_size, size, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clEnqueueSVMFree, (cl_command_queue command_queue, cl_uint num_svm_pointers, void* svm_pointers[], void (CL_CALLBACK* pfn_free_func)(cl_command_queue queue, cl_uint num_svm_pointers, void* svm_pointers[], void* user_data), void* user_data, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, num_svm_pointers, svm_pointers, pfn_free_func, user_data, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clEnqueueMigrateMemObjects, (cl_command_queue command_queue, cl_uint num_mem_objects, const cl_mem* mem_objects, cl_mem_migration_flags flags, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, num_mem_objects, mem_objects, flags, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clGetCommandQueueInfo, (cl_command_queue command_queue, cl_command_queue_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (command_queue, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clBuildProgram, (cl_program program, cl_uint num_devices, const cl_device_id* device_list, const char* options, void (CL_CALLBACK* pfn_notify)(cl_program program, void* user_data), void* user_data), (program, num_devices, device_list, options, pfn_notify, user_data)) \
  X(cl_int, clGetKernelWorkGroupInfo, (cl_kernel kernel, cl_device_id device, cl_kernel_work_group_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (kernel, device, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clReleaseEvent, (cl_event event), (event)) \
  X(cl_int, clRetainDevice, (cl_device_id device), (device)) \
  X(cl_int, clEnqueueSVMMap, (cl_command_queue command_queue, cl_bool blocking_map, cl_map_flags flags, void* svm_ptr, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, blocking_map, flags, svm_ptr, size, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_int, clRetainMemObject, (cl_mem memobj), (memobj)) \
  X(cl_int, clSetUserEventStatus, (cl_event event, cl_int execution_status), (event, execution_status)) \
  X(cl_event, clCreateUserEvent, (cl_context context, cl_int* errcode_ret), (context, errcode_ret)) \
  X(cl_int, clGetSamplerInfo, (cl_sampler sampler, cl_sampler_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (sampler, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clSetKernelExecInfo, (cl_kernel kernel, cl_kernel_exec_info param_name, size_t param_value_size, const void* param_value), (kernel, param_name, param_value_size, param_value)) \
  X(cl_kernel, clCreateKernel, (cl_program program, const char* kernel_name, cl_int* errcode_ret), (program, kernel_name, errcode_ret)) \
  X(cl_int, clGetProgramInfo, (cl_program program, cl_program_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (program, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(void*, clSVMAlloc, (cl_context context, cl_svm_mem_flags flags, size_t size, cl_uint alignment), (context, flags, size, alignment)) \
  X(cl_int, clRetainEvent, (cl_event event), (event)) \
  X(cl_kernel, clCloneKernel, (cl_kernel source_kernel, cl_int* errcode_ret), (source_kernel, errcode_ret)) \
  X(cl_int, clGetImageInfo, (cl_mem image, cl_image_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret), (image, param_name, param_value_size, param_value, param_value_size_ret)) \
  X(cl_int, clFlush, (cl_command_queue command_queue), (command_queue)) \
  X(cl_int, clEnqueueMarkerWithWaitList, (cl_command_queue command_queue, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event), (command_queue, num_events_in_wait_list, event_wait_list, event)) \
  X(cl_program, clCreateProgramWithIL, (cl_context context, const void* il, size_t length, cl_int* errcode_ret), (context, il, length, errcode_ret)) \
  X(void, clSVMFree, (cl_context context, void* svm_pointer), (context, svm_pointer))

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* For clFinish this yields "extern cl_int(CL_API_CALL* qorv_fp_clFinish)(cl_command_queue
   command_queue);" and "cl_int CL_API_CALL qorv_clFinish(cl_command_queue command_queue)
   QORV_NOEXCEPT;". params carries its own parentheses, so none are added. args goes unused but
   must stay, because each entry passes four fields. extern makes the pointer a declaration only;
   without it each C++ source including this header would define its own and the link would find
   duplicates. CL_API_CALL stands on both, so that the pointer and the forwarder keep the calling
   convention CL/cl.h gives the real function. */
#define QORV_CL_DECLARE(ret, name, params, args) \
  extern ret(CL_API_CALL* qorv_fp_##name) params;  \
  ret CL_API_CALL qorv_##name params QORV_NOEXCEPT;
/* One pair of declarations comes out per list entry, so an entry added to the list is declared
   here without further edits, while the pointer's storage and the forwarder's body still need a
   definition. The expansion must stay inside the extern "C" block and the visibility push: the
   first keeps the names unmangled, the same from C and C++, and the second exports them even when
   the build hides symbols by default. No semicolon follows, as each declaration ends with its own.
   It all expands on this single line, so a compiler error in any entry's declaration is reported
   here. QORV_CL_FUNCTIONS itself stays defined, so an including source can apply its own X. */
QORV_CL_FUNCTIONS(QORV_CL_DECLARE)
#undef QORV_CL_DECLARE

/* 0 when "libOpenCL.so.1" is open and all 98 pointers are filled, -1 otherwise. Only the first call
 * of the process tries; later calls return the same answer. */
int qorv_cl_load_lib(void) QORV_NOEXCEPT;

/* 0 when both the OpenCL loader and the OpenMP interop loader succeed; -1 when the OpenCL loader
 * fails (the OpenMP loader is then not tried); -2 when only the OpenMP loader fails. */
int qorv_cl_init(void) QORV_NOEXCEPT;

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
