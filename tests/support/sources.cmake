target_sources(bramwelton_test_support PRIVATE
    ${BRAMWELTON_DIR}/tests/support/Hex.cpp
    ${BRAMWELTON_DIR}/tests/support/SimulatedPiano.cpp
    ${BRAMWELTON_DIR}/tests/support/FakeMidiPorts.cpp)
target_sources(bramwelton_test_support PRIVATE
    ${BRAMWELTON_DIR}/tests/support/PianoPerformer.cpp)
target_sources(bramwelton_test_support PRIVATE
    ${BRAMWELTON_DIR}/tests/support/ClockFollowingPlayer.cpp
    ${BRAMWELTON_DIR}/tests/support/DemoTune.cpp
    ${BRAMWELTON_DIR}/tests/support/ScoreDemo.cpp)
target_sources(bramwelton_test_support PRIVATE ${BRAMWELTON_DIR}/tests/support/TransferPacer.cpp)
# One way to wait, for every test; the whole program driven as a player drives it.
target_sources(bramwelton_test_support PRIVATE
    ${BRAMWELTON_DIR}/tests/support/Pump.cpp
    ${BRAMWELTON_DIR}/tests/support/WholeProgram.cpp)
# Audio outputs that render only when a test asks, for unit and window tests.
target_sources(bramwelton_test_support PRIVATE ${BRAMWELTON_DIR}/tests/sound/SoundTestSupport.cpp)
