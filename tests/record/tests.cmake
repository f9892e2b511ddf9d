target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/record/ClockTickTest.cpp
    ${BRAMWELTON_DIR}/tests/record/QuantiserTest.cpp
    ${BRAMWELTON_DIR}/tests/record/RecordingFileTest.cpp)
target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/record/CaptureTest.cpp
    ${BRAMWELTON_DIR}/tests/record/RecorderTimerTest.cpp)
