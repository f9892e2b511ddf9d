target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/sound/EmbeddedSoundsTest.cpp
    ${BRAMWELTON_DIR}/tests/sound/SamplerVoiceTest.cpp
    ${BRAMWELTON_DIR}/tests/sound/DrumSynthesiserTest.cpp
    ${BRAMWELTON_DIR}/tests/sound/NoteScheduleTest.cpp
    ${BRAMWELTON_DIR}/tests/sound/StyleLevelsTest.cpp)

# The committed sounds are exactly what the generator makes.
add_test(NAME sound.drum_sounds_match_generator
    COMMAND /usr/bin/python3 ${BRAMWELTON_DIR}/tools/make_drum_sounds.py --check)
