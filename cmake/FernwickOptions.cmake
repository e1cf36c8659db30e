# One interface target that carries the warnings, defines and sanitizer flags;
# every layer's library links it.
add_library(fernwick_options INTERFACE)
target_compile_options(fernwick_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wnon-virtual-dtor
  -Wcast-qual -Wformat=2 -Wimplicit-fallthrough)
target_compile_definitions(fernwick_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS
  $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=3>
  _GLIBCXX_ASSERTIONS)
# GCC 12 warns of overlapping copies inside std::string's own operations at
# -O3 (its bugs 105329 and 105651, mended in GCC 13): no code of ours can
# avoid it, so the warning is left out for that compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(fernwick_options INTERFACE -Wno-restrict)
endif()
# Clang checks the locks' annotations (sync/mutex.h).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(fernwick_options INTERFACE -Wthread-safety)
endif()
if(FERNWICK_WERROR)
  target_compile_options(fernwick_options INTERFACE -Werror)
endif()
if(FERNWICK_SANITIZE)
  target_compile_options(fernwick_options INTERFACE
    -fsanitize=${FERNWICK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(fernwick_options INTERFACE -fsanitize=${FERNWICK_SANITIZE})
endif()

if(FERNWICK_FUZZ)
  target_compile_options(fernwick_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Turns a file into a C++ source that defines `std::string_view NAME()` in
# namespace fernwick::resources, so that layers without Qt can carry pictures.
function(fernwick_embed_file target name file)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded_${name}.cc")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DNAME=${name}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
    DEPENDS "${file}" "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()

# Makes `folder` (relative to the source root) the only folder that `target`
# exposes, included as "folder/file.h": the target's include directory holds a
# link named like the folder, so a layer sees the layers it links and no more.
function(fernwick_expose target folder)
  set(root "${PROJECT_BINARY_DIR}/include/${folder}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
