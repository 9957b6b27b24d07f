# The game's message catalogues (po/, tools/i18n/update-po.sh): each language's .po compiled by
# msgfmt into the build folder's locale/ tree, laid out as share/locale is, so the program,
# the headless runner and the tests find them before the game is installed.
find_package(Gettext REQUIRED)  # msgfmt (Debian: gettext); the lookup itself is the C library's
set(VERTUSHAN_LANGUAGES ru en)
set(VERTUSHAN_BUILD_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(_vertushan_catalogues)
foreach(lang ${VERTUSHAN_LANGUAGES})
  set(mo ${VERTUSHAN_BUILD_LOCALE_DIR}/${lang}/LC_MESSAGES/vertushan.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VERTUSHAN_BUILD_LOCALE_DIR}/${lang}/LC_MESSAGES
    COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check -o ${mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po
    COMMENT "Compiling the ${lang} message catalogue")
  list(APPEND _vertushan_catalogues ${mo})
endforeach()
add_custom_target(catalogues ALL DEPENDS ${_vertushan_catalogues})

# The program looks in the build folder's tree last, after the installed places.
target_compile_definitions(vertushan_app PRIVATE
  VERTUSHAN_BUILD_LOCALE_DIR="${VERTUSHAN_BUILD_LOCALE_DIR}")
add_dependencies(vertushan catalogues)
add_dependencies(vertushan-headless catalogues)
