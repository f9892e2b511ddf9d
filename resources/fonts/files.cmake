# DejaVu Sans Bold from Debian's fonts-dejavu-core; licence beside it.
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/fonts/DejaVuSans-Bold.ttf)
