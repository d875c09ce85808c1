# Helpers for Winelib targets.

# brv_resources(target file.rc [include dirs...]): compiles a resource script
# with wrc and links the .res into the target.
function(brv_resources target rc)
  get_filename_component(name ${rc} NAME_WE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
  set(incs)
  set(deps)
  foreach(dir ${ARGN})
    list(APPEND incs -I${dir})
    # The include scan does not look in these folders: a script included
    # from one would otherwise not rebuild the .res when it changes.
    file(GLOB scripts CONFIGURE_DEPENDS ${dir}/*.rc ${dir}/*.h)
    list(APPEND deps ${scripts})
  endforeach()
  get_filename_component(rcdir ${rc} DIRECTORY)
  add_custom_command(OUTPUT ${res}
    COMMAND ${WRC} -I${rcdir} -I${CMAKE_SOURCE_DIR} ${incs} -o ${res} ${rc}
    DEPENDS ${rc} ${deps}
    IMPLICIT_DEPENDS C ${rc}
    COMMENT "wrc ${name}.rc")
  add_custom_target(${target}_res DEPENDS ${res})
  add_dependencies(${target} ${target}_res)
  target_link_libraries(${target} PRIVATE ${res})
endfunction()

# brv_gui_program(target): a Windows GUI program with a UTF-16 entry point.
function(brv_gui_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".exe")
  target_link_options(${target} PRIVATE -mwindows -municode)
endfunction()

function(brv_console_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".exe")
  target_link_options(${target} PRIVATE -mconsole -municode)
endfunction()

# brv_dll(target spec): a Winelib DLL (name.dll.so) with its export table.
function(brv_dll target spec)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".dll.so" OUTPUT_NAME ${target})
  target_link_options(${target} PRIVATE -shared ${spec})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${spec})
endfunction()

# brv_no_gdiplus(target): the configuration fails when the target reaches
# GDI+ through its link libraries (brenvalto2 starts no GDI+). Checked when
# the whole project has been read.
function(brv_no_gdiplus target)
  # A deferred call reads its arguments when it runs: pass the name itself.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _brv_check_no_gdiplus [[${target}]])")
endfunction()

function(_brv_check_no_gdiplus target)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "^(brv_gdiplus|brv_widgets|gdiplus)$")
      message(FATAL_ERROR "${target} links ${item}: edition-2 code draws with GDI only")
    endif()
    if(TARGET ${item})
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(libs ${item} ${property})
        if(libs)
          list(APPEND todo ${libs})
        endif()
      endforeach()
    endif()
  endwhile()
endfunction()
