# Made by tools/art_global.py (through tools/make_art.py).
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/art/global_save_off.png
    ${BRAMWELTON_DIR}/resources/art/global_save_on.png
    ${BRAMWELTON_DIR}/resources/art/global_load_off.png
    ${BRAMWELTON_DIR}/resources/art/global_load_on.png
    ${BRAMWELTON_DIR}/resources/art/white_keys_off.png
    ${BRAMWELTON_DIR}/resources/art/white_keys_on.png
    ${BRAMWELTON_DIR}/resources/art/black_keys_off.png
    ${BRAMWELTON_DIR}/resources/art/black_keys_on.png
    ${BRAMWELTON_DIR}/resources/art/curve_save_off.png
    ${BRAMWELTON_DIR}/resources/art/curve_save_on.png
    ${BRAMWELTON_DIR}/resources/art/curve_reset_off.png
    ${BRAMWELTON_DIR}/resources/art/curve_reset_on.png
    ${BRAMWELTON_DIR}/resources/art/curve_draw_off.png
    ${BRAMWELTON_DIR}/resources/art/curve_draw_on.png
)
