# The manual pages, the licence and the Debian package of Numora (`cpack -G DEB` in a build tree;
# scripts/package makes the release package). PROJECT_VERSION and NUMORA_RELEASE_DATE are the one
# source of the version and date that --version, the metainfo, the manual pages and the package
# carry.

set(NUMORA_RELEASE_DATE 2027-01-04)
# The release's time of day (UTC) in the changelog, where a release must come after the one before
# it.
set(NUMORA_RELEASE_TIME 23:00)
set(NUMORA_MAINTAINER "Numora developers <maintainers@numora.org>"
    CACHE STRING "Maintainer named by the Debian package and its changelog")
set(numora_data ${PROJECT_BINARY_DIR}/data)
set(numora_doc ${CMAKE_INSTALL_DATADIR}/doc/numora)

# The metainfo's release entry takes the version and date (app/ installs the configured file).
configure_file(data/org.numora.Numora.metainfo.xml.in ${numora_data}/org.numora.Numora.metainfo.xml
               @ONLY)

# Manual pages are installed compressed with `gzip -9n` (no name or time stamp in the header), as
# Debian wants them; numora(1) goes with the window.
set(numora_man_pages numora-eval)
if(NUMORA_WINDOW)
  list(APPEND numora_man_pages numora)
endif()
set(numora_man_gz)
foreach(page IN LISTS numora_man_pages)
  configure_file(data/man/${page}.1.in ${numora_data}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${numora_data}/man/${page}.1.gz
                     COMMAND gzip -9 -n -k -f ${page}.1
                     WORKING_DIRECTORY ${numora_data}/man
                     DEPENDS ${numora_data}/man/${page}.1 VERBATIM)
  list(APPEND numora_man_gz ${numora_data}/man/${page}.1.gz)
endforeach()
add_custom_target(numora-man-pages ALL DEPENDS ${numora_man_gz})
install(FILES ${numora_data}/man/numora-eval.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(NUMORA_WINDOW)
  install(FILES ${numora_data}/man/numora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT window)
endif()

# The copyright file in Debian's machine-readable format, made from LICENSE: its copyright line
# becomes the Copyright field, the text after it the licence paragraph (lines indented by one
# blank, an empty line written as " .").
file(READ LICENSE numora_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
if(NOT numora_license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n(.*)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
endif()
set(NUMORA_COPYRIGHT ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" numora_license_text)
string(REGEX REPLACE "\n\n" "\n.\n" numora_license_text "${numora_license_text}")
string(REPLACE "\n" "\n " NUMORA_LICENSE_BODY " ${numora_license_text}")
configure_file(packaging/copyright.in ${numora_data}/copyright @ONLY)

# Debian's changelog, whose newest entry carries the release; a package without a Debian revision
# is native and keeps it as changelog.gz.
execute_process(COMMAND date -u -R -d "${NUMORA_RELEASE_DATE} ${NUMORA_RELEASE_TIME}"
                OUTPUT_VARIABLE NUMORA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(packaging/changelog.in ${numora_data}/changelog @ONLY)
add_custom_command(OUTPUT ${numora_data}/changelog.gz
                   COMMAND gzip -9 -n -k -f changelog
                   WORKING_DIRECTORY ${numora_data}
                   DEPENDS ${numora_data}/changelog VERBATIM)
add_custom_target(numora-changelog ALL DEPENDS ${numora_data}/changelog.gz)
install(FILES ${numora_data}/copyright ${numora_data}/changelog.gz DESTINATION ${numora_doc})

# Text in the metainfo's summary or paragraphs, as plain words: blanks run together, the XML
# entities of &, < and > read back.
function(numora_xml_text xml out)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${xml}")
  string(STRIP "${text}" text)
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A paragraph broken between words into lines of at most 72 characters, as a package description
# wants them.
function(numora_wrap text out)
  string(REPLACE " " ";" words "${text}")
  set(lines "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER 72)
      string(APPEND lines "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${out} "${lines}${line}" PARENT_SCOPE)
endfunction()

# The package's summary and description are the metainfo's: its summary, and its paragraphs
# separated by empty lines.
file(READ data/org.numora.Numora.metainfo.xml.in numora_metainfo)
string(REGEX MATCH "<summary>([^<]*)</summary>" _ "${numora_metainfo}")
numora_xml_text("${CMAKE_MATCH_1}" numora_summary)
string(REGEX MATCHALL "<p>[^<]*</p>" numora_paragraphs "${numora_metainfo}")
set(numora_description "")
foreach(paragraph IN LISTS numora_paragraphs)
  string(REGEX REPLACE "</?p>" "" paragraph "${paragraph}")
  numora_xml_text("${paragraph}" paragraph)
  numora_wrap("${paragraph}" paragraph)
  if(NOT numora_description STREQUAL "")
    string(APPEND numora_description "\n\n")
  endif()
  string(APPEND numora_description "${paragraph}")
endforeach()
if(numora_summary STREQUAL "" OR numora_description STREQUAL "")
  message(FATAL_ERROR "the metainfo lacks its summary or description")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME numora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Numora developers")
set(CPACK_PACKAGE_CONTACT ${NUMORA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${numora_summary})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION ${numora_description})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# numora-eval loads libedit when it reads a terminal, so no binary's libraries name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libedit2)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
