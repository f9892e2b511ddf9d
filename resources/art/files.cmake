# Made by tools/make_art.py.
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/art/background.jpg)
