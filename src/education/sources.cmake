target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/education/LessonCatalogue.cpp
    ${BRAMWELTON_DIR}/src/education/LessonScoring.cpp
    ${BRAMWELTON_DIR}/src/education/SongImport.cpp
    ${BRAMWELTON_DIR}/src/education/SongTable.cpp
    ${BRAMWELTON_DIR}/src/education/SongPlayback.cpp)
target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/education/eduwindow.cpp)
