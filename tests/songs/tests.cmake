# The lesson songs: the embedded files read through MidiFileReader, the
# committed files against their generator, and an independent reading of the
# sources through abc2midi.
target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/songs/LessonDifficultyTest.cpp
    ${BRAMWELTON_DIR}/tests/songs/LessonSongFilesTest.cpp)

add_test(NAME songs.files_match_generator
    COMMAND /usr/bin/python3 ${BRAMWELTON_DIR}/tools/make_lesson_songs.py --check)

add_test(NAME songs.abc2midi_reading
    COMMAND /usr/bin/python3 ${BRAMWELTON_DIR}/tests/songs/lesson_songs_abc2midi.py)
set_tests_properties(songs.abc2midi_reading PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# The generator refuses a song for each rule it breaks.
add_test(NAME songs.generator_refuses_broken_songs
    COMMAND /usr/bin/python3 ${BRAMWELTON_DIR}/tests/songs/lesson_rules_test.py)
