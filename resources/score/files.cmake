# Score glyphs made by tools/make_score_glyphs.py from Debian's
# fonts-oflb-euterpe; its licence is Euterpe-LICENSE.txt beside them.
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/score/rest_block.png
    ${BRAMWELTON_DIR}/resources/score/whole_head.png
    ${BRAMWELTON_DIR}/resources/score/hollow_head.png
    ${BRAMWELTON_DIR}/resources/score/filled_head.png
    ${BRAMWELTON_DIR}/resources/score/quarter_rest.png
    ${BRAMWELTON_DIR}/resources/score/eighth_rest.png
    ${BRAMWELTON_DIR}/resources/score/sixteenth_rest.png
    ${BRAMWELTON_DIR}/resources/score/sharp.png
    ${BRAMWELTON_DIR}/resources/score/flat.png
    ${BRAMWELTON_DIR}/resources/score/natural.png
    ${BRAMWELTON_DIR}/resources/score/flag_up.png
    ${BRAMWELTON_DIR}/resources/score/flag_down.png
    ${BRAMWELTON_DIR}/resources/score/treble_clef.png
    ${BRAMWELTON_DIR}/resources/score/bass_clef.png)
