# The game library's sources and what they link, shared by the game's build and the fuzz build (which
# compiles the same sources, as it makes no game library).
file(GLOB_RECURSE vexaroon_game_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Game/src/*.cpp)
list(FILTER vexaroon_game_sources EXCLUDE REGEX "/main\\.cpp$")
# Built once, in tools/harness, for the game and the tools alike.
list(FILTER vexaroon_game_sources EXCLUDE REGEX "/Input/(InputSample|RecordingText)\\.cpp$")
# The analytics stand apart, so that their sender thread's tests build under ThreadSanitizer without
# the rest of the game.
file(GLOB vexaroon_analytics_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Game/src/Analytics/*.cpp)
list(FILTER vexaroon_game_sources EXCLUDE REGEX "/Analytics/")
set(vexaroon_analytics_deps hxcore PkgConfig::CURL)
set(vexaroon_game_deps hxgame hxrender hxrender_fontpack hxdisplay hxaudio hxphysics hxplatform vexaroon_demfile
    hxcore hxflashui uikit PkgConfig::SDL2)
