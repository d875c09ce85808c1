# The configuration store and the start-with-Windows value; only Win32.
add_library(brv_config STATIC ProfileFile.cpp AutoRun.cpp)
target_link_libraries(brv_config PUBLIC advapi32 kernel32)
