# Made by tools/make_drum_sounds.py.
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/sounds/metrosound1.wav
    ${BRAMWELTON_DIR}/resources/sounds/metrosound2.wav
    ${BRAMWELTON_DIR}/resources/sounds/36.wav
    ${BRAMWELTON_DIR}/resources/sounds/37.wav
    ${BRAMWELTON_DIR}/resources/sounds/38.wav
    ${BRAMWELTON_DIR}/resources/sounds/40.wav
    ${BRAMWELTON_DIR}/resources/sounds/42.wav
    ${BRAMWELTON_DIR}/resources/sounds/43.wav
    ${BRAMWELTON_DIR}/resources/sounds/44.wav
    ${BRAMWELTON_DIR}/resources/sounds/45.wav
    ${BRAMWELTON_DIR}/resources/sounds/46.wav
    ${BRAMWELTON_DIR}/resources/sounds/47.wav
    ${BRAMWELTON_DIR}/resources/sounds/48.wav
    ${BRAMWELTON_DIR}/resources/sounds/49.wav
    ${BRAMWELTON_DIR}/resources/sounds/51.wav
    ${BRAMWELTON_DIR}/resources/sounds/53.wav
    ${BRAMWELTON_DIR}/resources/sounds/54.wav
    ${BRAMWELTON_DIR}/resources/sounds/55.wav
    ${BRAMWELTON_DIR}/resources/sounds/59.wav
    ${BRAMWELTON_DIR}/resources/sounds/75.wav
    ${BRAMWELTON_DIR}/resources/sounds/76.wav)
