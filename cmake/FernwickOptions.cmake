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
