target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/education/SongFixture.cpp
    ${BRAMWELTON_DIR}/tests/education/SongImportTest.cpp
    ${BRAMWELTON_DIR}/tests/education/LessonScoringTest.cpp)
target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/education/SongPlaybackTest.cpp)
target_sources(bramwelton_window_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/education/SongFixture.cpp
    ${BRAMWELTON_DIR}/tests/education/EducationPageTest.cpp)
target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/education/LessonSongImportTest.cpp)
target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/education/LessonPlayAlongTest.cpp)
