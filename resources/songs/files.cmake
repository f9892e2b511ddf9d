# Made by tools/make_lesson_songs.py from tools/lessons/*.abc: the lesson
# songs in lesson order.
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/songs/lesson001.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson002.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson003.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson004.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson005.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson006.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson007.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson008.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson009.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson010.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson011.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson012.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson013.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson014.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson015.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson016.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson017.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson018.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson019.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson020.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson021.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson022.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson023.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson024.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson025.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson026.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson027.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson028.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson029.mid
    ${BRAMWELTON_DIR}/resources/songs/lesson030.mid
)
