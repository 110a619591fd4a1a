# The computing core is built in layers, each a static library that may use
# only the layers below it:
#
#   numeric, files  <  atmosphere  <  astro  <  report  <  cli, ui
#   numeric  <  zones (the clocks of the world)  <  astro, places
#   zones    <  places (the place search)        <  cli, ui
#   astro    <  sky (the day and the year)       <  cli, ui
#   terrain  <  sky (the sun over a skyline), cli (--skyline, --dem)
#   report, places, sky  <  atlas (many places' tables on a pool of threads)  <  cli
#   atmosphere < terrain (the skyline by azimuth, from a file or an elevation
#                model; GeographicLib. The tiles' formats are read through
#                GDAL by a module of its own, terrain/gdal/, which the core
#                loads only when it opens an elevation model)
#   atmosphere, files, zones < sounding (the readers of soundings; BUFR
#                through ecCodes by a module of its own, sounding/bufr/,
#                loaded only when a BUFR file is opened)  <  sky (the air a
#                sounding makes and what it is), cli
#
# A layer's headers are reached as "<layer>/Header.h" through an include
# folder of its own that holds only that layer, so a target sees exactly the
# layers it links: atmosphere/ cannot include astro/, and nothing in the core
# finds a Qt header (the core links no Qt). scripts/check-layers.sh checks the
# include lines of every source file against the same order.
function(tarvek_layer_includes target layer)
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
