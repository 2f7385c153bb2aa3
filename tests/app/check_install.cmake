# Installs the project into a scratch prefix and checks that the viewer, its
# menu entry, file type, icons, metainfo and manual pages land where desktops
# and software centres look for them.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

foreach(f bin/zelk-viewer bin/zelk-pdg bin/zelk-thumbnailer lib/zelk-viewer/zelk-plugin-probe
          lib/zelk-viewer/zelk-thumbnail-full lib/zelk-viewer/text-engine.so
          lib/zelk-viewer/http-client.so
          share/applications/zelk-viewer.desktop share/icons/hicolor/scalable/apps/zelk-viewer.svg
          share/mime/packages/zelk-viewer-pdg.xml share/metainfo/org.zelk.Viewer.metainfo.xml
          share/man/man1/zelk-viewer.1 share/man/man1/zelk-pdg.1 share/man/man1/zelk-thumbnailer.1
          share/thumbnailers/zelk-viewer.thumbnailer)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# Exactly the files of the package's list are installed: nothing lost, and
# nothing built for the tests (test plug-ins, helpers) slipped in.
file(STRINGS "${FILE_LIST}" expected REGEX "^[^#]")
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT expected)
list(SORT installed)
if(NOT installed STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  set(extra ${installed})
  list(REMOVE_ITEM extra ${expected})
  message(FATAL_ERROR "installed files differ from packaging/package_files.txt\n"
                      "  missing: ${missing}\n  not listed: ${extra}")
endif()

# One version everywhere: both programs' --version, the manual pages and the
# metainfo's newest release say the project's version.
foreach(program zelk-viewer zelk-pdg)
  execute_process(COMMAND "${PREFIX}/bin/${program}" --version RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "${program} --version: exit ${rc}, printed '${out}' '${err}', "
                        "expected '${program} ${VERSION}'")
  endif()
endforeach()
foreach(page zelk-viewer zelk-pdg zelk-thumbnailer)
  file(STRINGS "${PREFIX}/share/man/man1/${page}.1" th REGEX "^\\.TH ")
  if(NOT th MATCHES "\"Zelk Viewer ${VERSION}\"")
    message(FATAL_ERROR "${page}.1 names another version: ${th}")
  endif()
endforeach()
file(READ "${PREFIX}/share/metainfo/org.zelk.Viewer.metainfo.xml" metainfo)
string(REGEX MATCH "<release version=\"[^\"]*\"" newest "${metainfo}")
if(NOT newest STREQUAL "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the metainfo's newest release is not ${VERSION}: ${newest}")
endif()

# The Debian package carries the same version.
file(STRINGS "${SOURCE}/debian/changelog" changelog LIMIT_COUNT 1)
if(NOT changelog MATCHES "^zelk-viewer \\(${VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog's newest entry is not ${VERSION}: ${changelog}")
endif()

file(STRINGS "${PREFIX}/share/applications/zelk-viewer.desktop" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Zelk Viewer" "Exec=zelk-viewer %f"
             "Icon=zelk-viewer" "Terminal=false"
             "MimeType=application/x-pdg;application/vnd.comicbook+zip;")
  list(FIND entry "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks: ${line}")
  endif()
endforeach()

file(READ "${PREFIX}/share/icons/hicolor/scalable/apps/zelk-viewer.svg" icon)
if(NOT icon MATCHES "<svg")
  message(FATAL_ERROR "the application icon is not an SVG picture")
endif()

# Each PNG icon is a square of its folder's size (the PNG header's width and
# height, big-endian at bytes 16 and 20).
foreach(size 16 22 24 32 48 64 128 256)
  set(png "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/zelk-viewer.png")
  if(NOT EXISTS "${png}")
    message(FATAL_ERROR "not installed: ${png}")
  endif()
  file(READ "${png}" header HEX OFFSET 12 LIMIT 12)
  math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${expected}" 2 -1 digits)
  string(LENGTH "${digits}" n)
  while(n LESS 8)
    string(PREPEND digits "0")
    math(EXPR n "${n} + 1")
  endwhile()
  string(TOLOWER "49484452${digits}${digits}" want)
  if(NOT header STREQUAL want)
    message(FATAL_ERROR "${png}: header ${header}, expected ${want}")
  endif()
endforeach()

# The file type: the MIME database built from the installed package maps
# *.pdg to application/x-pdg.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  execute_process(COMMAND "${UPDATE_MIME}" "${PREFIX}/share/mime" RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "update-mime-database failed: ${rc}")
  endif()
  file(STRINGS "${PREFIX}/share/mime/globs2" globs REGEX "application/x-pdg")
  if(NOT globs MATCHES "application/x-pdg:\\*\\.pdg")
    message(FATAL_ERROR "the MIME database has no *.pdg glob: ${globs}")
  endif()
endif()

# The software centre's metainfo validates.
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net
                          "${PREFIX}/share/metainfo/org.zelk.Viewer.metainfo.xml"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "metainfo does not validate:\n${out}")
  endif()
endif()

# The thumbnailer's Exec line, run as a desktop's thumbnail service runs it
# (%s size, %i input, %o output), makes a 256-pixel thumbnail of a sample page.
file(STRINGS "${PREFIX}/share/thumbnailers/zelk-viewer.thumbnailer" thumbnailer)
foreach(line "[Thumbnailer Entry]" "TryExec=zelk-thumbnailer" "MimeType=application/x-pdg;")
  list(FIND thumbnailer "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "thumbnailer lacks: ${line}")
  endif()
endforeach()
list(FILTER thumbnailer INCLUDE REGEX "^Exec=")
string(REGEX REPLACE "^Exec=" "" command "${thumbnailer}")
set(thumb "${PREFIX}/thumb.png")
string(REPLACE "%s" "256" command "${command}")
string(REPLACE "%i" "${BUILD}/samples/book/000001.pdg" command "${command}")
string(REPLACE "%o" "${thumb}" command "${command}")
separate_arguments(command UNIX_COMMAND "${command}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${PREFIX}/bin:$ENV{PATH}" ${command}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS "${thumb}")
  message(FATAL_ERROR "the thumbnailer's Exec line failed: ${rc}")
endif()
file(READ "${thumb}" header HEX OFFSET 16 LIMIT 8)
string(SUBSTRING "${header}" 0 8 width)
string(SUBSTRING "${header}" 8 8 height)
math(EXPR width "0x${width}")
math(EXPR height "0x${height}")
if(NOT (width EQUAL 256 OR height EQUAL 256) OR width GREATER 256 OR height GREATER 256)
  message(FATAL_ERROR "thumbnail is ${width} x ${height}, not 256 on its longer side")
endif()
# File managers start the thumbnailer once per file: a plain page is made
# without Qt, and neither it nor the full command it hands other pages to
# loads the libraries only zelk-pdg's other commands or the viewer need.
function(needed_libraries program out)
  execute_process(COMMAND readelf -d "${PREFIX}/${program}" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE dynamic)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf cannot read the installed ${program}: ${rc}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
  set(${out} "${needed}" PARENT_SCOPE)
endfunction()
needed_libraries(bin/zelk-thumbnailer lean)
if(NOT lean MATCHES "libjpeg")
  message(FATAL_ERROR "no libraries read from the thumbnailer's dynamic section: ${lean}")
endif()
if(lean MATCHES "libQt6")
  message(FATAL_ERROR "the thumbnailer loads Qt: ${lean}")
endif()
needed_libraries(lib/zelk-viewer/zelk-thumbnail-full full)
if(NOT full MATCHES "libQt6Gui")
  message(FATAL_ERROR "no libraries read from the full thumbnailer's dynamic section: ${full}")
endif()
foreach(heavy libqpdf libtesseract libsqlite3 libQt6Widgets libQt6PrintSupport libcurl libzip
        libtiff libqt6keychain)
  if(lean MATCHES "${heavy}" OR full MATCHES "${heavy}")
    message(FATAL_ERROR "the thumbnailer loads ${heavy}: ${lean} ${full}")
  endif()
endforeach()

# The viewer and zelk-pdg load the text engine, the HTTP client and the PDF
# writer only from their modules, when first needed; the installed zelk-pdg
# finds the engine's and reads the words of a sample text page with it, and
# finds the writer's and writes a sample book as a PDF.
foreach(program bin/zelk-viewer bin/zelk-pdg)
  needed_libraries(${program} needed)
  if(NOT needed MATCHES "libQt6Core")
    message(FATAL_ERROR "no libraries read from ${program}'s dynamic section: ${needed}")
  endif()
  foreach(heavy libtesseract libleptonica liblept libgomp libcurl libqpdf libgnutls)
    if(needed MATCHES "${heavy}")
      message(FATAL_ERROR "${program} loads ${heavy} at start: ${needed}")
    endif()
  endforeach()
endforeach()
needed_libraries(lib/zelk-viewer/text-engine.so engine)
needed_libraries(lib/zelk-viewer/http-client.so client)
needed_libraries(lib/zelk-viewer/pdf-writer.so writer)
if(NOT engine MATCHES "libtesseract" OR NOT client MATCHES "libcurl" OR NOT writer MATCHES "libqpdf")
  message(FATAL_ERROR "the modules do not load their libraries: ${engine} ${client} ${writer}")
endif()
execute_process(COMMAND "${PREFIX}/bin/zelk-pdg" pdf -o "${PREFIX}/book.pdf" "${BUILD}/samples/book"
                RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0 OR NOT EXISTS "${PREFIX}/book.pdf")
  message(FATAL_ERROR "the installed zelk-pdg pdf failed: exit ${rc}: ${err}")
endif()
file(READ "${PREFIX}/book.pdf" pdf LIMIT 5)
if(NOT pdf MATCHES "^%PDF-")
  message(FATAL_ERROR "the installed zelk-pdg pdf wrote no PDF: ${pdf}")
endif()
execute_process(COMMAND "${PREFIX}/bin/zelk-pdg" ocr --json --store "${PREFIX}/text.sqlite"
                        "${BUILD}/samples/book/000001.pdg"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"words\": \\[[ \n]*\\[")
  message(FATAL_ERROR "the installed zelk-pdg ocr failed: exit ${rc}: ${err}\n${out}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
