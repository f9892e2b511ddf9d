target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/record/ClockTickTest.cpp
    ${BRAMWELTON_DIR}/tests/record/QuantiserTest.cpp
    ${BRAMWELTON_DIR}/tests/record/RecordingFileTest.cpp
    ${BRAMWELTON_DIR}/tests/record/ClockThreadTest.cpp
    ${BRAMWELTON_DIR}/tests/record/ClockPacingTest.cpp)
target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/record/CaptureTest.cpp
    ${BRAMWELTON_DIR}/tests/record/CountInEndCaptureTest.cpp
    ${BRAMWELTON_DIR}/tests/record/RecorderCoreTest.cpp
    ${BRAMWELTON_DIR}/tests/record/RecorderTimerTest.cpp
    ${BRAMWELTON_DIR}/tests/record/RecorderTakeTest.cpp
    ${BRAMWELTON_DIR}/tests/record/RecorderEndsTest.cpp)
target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/record/RecorderStressTest.cpp)
target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/record/RecordPageTest.cpp
    ${BRAMWELTON_DIR}/tests/record/RecordArtworkTest.cpp)
target_sources(bramwelton_window_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/record/RecordPageWindowTest.cpp
    ${BRAMWELTON_DIR}/tests/record/RecordEndsWindowTest.cpp)
