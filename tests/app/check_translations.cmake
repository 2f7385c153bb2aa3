# Runs lupdate over the sources (src/ and tools/) into a copy of the shipped English .ts and
# fails when a text has no translation (new, or changed since it was
# translated) or when the .ts holds texts the sources no longer have.
# Fix either by running scripts/update_translations.sh and translating.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(shipped "${SOURCE}/translations/zelk_en.ts")
set(fresh "${WORK}/zelk_en.ts")
file(COPY_FILE "${shipped}" "${fresh}")
execute_process(
  COMMAND "${LUPDATE}" -silent -no-obsolete -locations none -source-language zh_CN
          -target-language en "${SOURCE}/src" "${SOURCE}/tools" -ts "${fresh}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed: ${rc}")
endif()

file(READ "${fresh}" text)
string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*<translation type=\"unfinished\"" missing "${text}")
list(LENGTH missing missingCount)
if(missingCount GREATER 0)
  string(REPLACE ";" "\n" list "${missing}")
  message(FATAL_ERROR "${missingCount} text(s) without an English translation:\n${list}")
endif()

file(READ "${shipped}" before)
string(REGEX MATCHALL "<message" beforeMessages "${before}")
string(REGEX MATCHALL "<message" afterMessages "${text}")
list(LENGTH beforeMessages beforeCount)
list(LENGTH afterMessages afterCount)
if(NOT beforeCount EQUAL afterCount)
  message(FATAL_ERROR "translations/zelk_en.ts holds ${beforeCount} texts, the sources ${afterCount}: "
                      "run scripts/update_translations.sh")
endif()
message(STATUS "${afterCount} texts, all translated")
