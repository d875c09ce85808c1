# The GPU state table and its polling thread, read by the remote-control
# service.
add_library(brv_gpustate STATIC GpuState.cpp)
target_link_libraries(brv_gpustate PUBLIC brv_gpu brv_nvapi)

