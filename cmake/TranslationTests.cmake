# The catalogues' tests, and the program's own tests made to speak Russian whatever the
# machine's locale says (they read its Russian messages), as a run in the C locale does.
if(BUILD_TESTING)
  # Every catalogue compiles under msgfmt's checks, none leaves a text untranslated or fuzzy,
  # the template holds every text marked in src/, and no Cyrillic text in src/ is left unmarked.
  add_test(NAME catalogues_check
    COMMAND ${CMAKE_SOURCE_DIR}/tests/ci/catalogues_check.sh ${CMAKE_SOURCE_DIR})
  add_test(NAME unmarked_texts
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/ci/unmarked_texts.py ${CMAKE_SOURCE_DIR})
  add_test(NAME command_line_help_english COMMAND vertushan --lang en --help)
  set_tests_properties(command_line_help_english PROPERTIES
    PASS_REGULAR_EXPRESSION "Usage:.*--lang")
  # Without --lang, the desktop's English locale.
  add_test(NAME command_line_help_desktop_english COMMAND vertushan --help)
  set_tests_properties(command_line_help_desktop_english PROPERTIES
    ENVIRONMENT "LANG=en_GB.UTF-8;LC_ALL=;LC_MESSAGES=;LANGUAGE="
    PASS_REGULAR_EXPRESSION "Usage:.*the game's language this time")
  foreach(test command_line_help command_line_version command_line_unknown e2e_window
      install_layout deb_package)
    if(TEST ${test})
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "LC_ALL=C" "LANGUAGE=")
    endif()
  endforeach()
endif()
