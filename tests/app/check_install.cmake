# Installs the project into a scratch prefix and checks that the viewer, its
# menu entry and its icon land where desktops look for them.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

foreach(f bin/zelk-viewer lib/zelk-viewer/zelk-plugin-probe share/applications/zelk-viewer.desktop
          share/icons/hicolor/scalable/apps/zelk-viewer.svg)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

file(STRINGS "${PREFIX}/share/applications/zelk-viewer.desktop" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Zelk Viewer" "Exec=zelk-viewer %f"
             "Icon=zelk-viewer" "Terminal=false")
  list(FIND entry "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks: ${line}")
  endif()
endforeach()

file(READ "${PREFIX}/share/icons/hicolor/scalable/apps/zelk-viewer.svg" icon)
if(NOT icon MATCHES "<svg")
  message(FATAL_ERROR "the application icon is not an SVG picture")
endif()
file(REMOVE_RECURSE "${PREFIX}")
