# Fails when a source file includes a header from a layer above its own
# (docs/ARCHITECTURE.md draws the layers). Only the project's own headers,
# written as "folder/name.h", are checked; Qt, the standard library and a
# folder's local headers are not.
#   cmake -DSOURCE=<source tree> -P check_layers.cmake
cmake_minimum_required(VERSION 3.22)

# Each folder, then the header folders its files may include.
set(layers
  "src/decoder_kit|decoder_kit"
  "src/codecs|codecs"
  "src/platform|codecs decoder_kit platform"
  "src/books|codecs platform books"
  "src/pages|codecs platform books pages"
  "src/export|codecs platform books pages text export"
  "src/text|codecs platform books pages text"
  "src/reading|codecs platform books pages reading"
  "src/extdec|codecs decoder_kit platform books pages export extdec"
  "src/stroke|codecs platform books pages export stroke"
  "src/about|codecs platform books pages export about"
  "src/app|codecs decoder_kit platform books pages reading export text extdec stroke about app"
  "tools|codecs platform books pages export text tools"
  "plugins|codecs decoder_kit")
# Header folders the check knows; an include outside these is not ours.
set(ours decoder_kit codecs platform books pages reading export text extdec stroke about app tools testkit)

set(faults "")
foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" parts "${layer}")
  list(GET parts 0 dir)
  list(GET parts 1 allowed)
  separate_arguments(allowed)
  file(GLOB_RECURSE files "${SOURCE}/${dir}/*.h" "${SOURCE}/${dir}/*.cpp")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${SOURCE}" "${file}")
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      string(REGEX REPLACE "/.*$" "" top "${header}")
      if(NOT top IN_LIST ours)
        continue()
      endif()
      set(ok FALSE)
      foreach(prefix IN LISTS allowed)
        string(LENGTH "${prefix}/" n)
        string(SUBSTRING "${header}" 0 ${n} start)
        if(start STREQUAL "${prefix}/")
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        string(APPEND faults "\n  ${rel} includes \"${header}\"")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that point up the layers:${faults}")
endif()
message(STATUS "Every include points down the layers")
