# Run at install time: writes the room server's systemd unit so that it names the program
# where this installation puts it (a package's /usr/bin, or the prefix given to
# `cmake --install`). Set before it: VERTUSHAN_UNIT_TEMPLATE, VERTUSHAN_UNIT_STAGE (a folder
# of the build) and VERTUSHAN_UNIT_BINDIR (the program's folder under the prefix).
file(READ "${VERTUSHAN_UNIT_TEMPLATE}" unit)
string(REPLACE "@CMAKE_INSTALL_FULL_BINDIR@" "${CMAKE_INSTALL_PREFIX}/${VERTUSHAN_UNIT_BINDIR}"
  unit "${unit}")
file(WRITE "${VERTUSHAN_UNIT_STAGE}/vertushan-server.service" "${unit}")
file(INSTALL "${VERTUSHAN_UNIT_STAGE}/vertushan-server.service"
  DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
