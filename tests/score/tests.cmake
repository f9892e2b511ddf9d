target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/score/ScoreTestSupport.cpp
    ${BRAMWELTON_DIR}/tests/score/BarLayoutTest.cpp
    ${BRAMWELTON_DIR}/tests/score/ScoreModelTest.cpp
    ${BRAMWELTON_DIR}/tests/score/LayoutRobustnessTest.cpp
    ${BRAMWELTON_DIR}/tests/score/ScoreRenderTest.cpp
    ${BRAMWELTON_DIR}/tests/score/OpaqueCopyTest.cpp
    ${BRAMWELTON_DIR}/tests/score/RefreshPacerTest.cpp)
target_sources(bramwelton_window_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/score/ScoreTestSupport.cpp
    ${BRAMWELTON_DIR}/tests/score/ScoreWindowTest.cpp)
target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/score/DrawnBeats.cpp
    ${BRAMWELTON_DIR}/tests/score/BarBeatsTest.cpp)
target_sources(bramwelton_window_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/score/ScorePlaybackPaintTest.cpp
    ${BRAMWELTON_DIR}/tests/score/VisiblePartCacheTest.cpp)
