# Made by tools/make_art.py; run it again after changing a picture there.
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/art/background.jpg
    ${BRAMWELTON_DIR}/resources/art/about_background.jpg
    ${BRAMWELTON_DIR}/resources/art/connect_background.jpg
    ${BRAMWELTON_DIR}/resources/art/logo.png
    ${BRAMWELTON_DIR}/resources/art/menu_voice.png
    ${BRAMWELTON_DIR}/resources/art/menu_rhythm.png
    ${BRAMWELTON_DIR}/resources/art/menu_record.png
    ${BRAMWELTON_DIR}/resources/art/menu_education.png
    ${BRAMWELTON_DIR}/resources/art/tab_voice_on.png
    ${BRAMWELTON_DIR}/resources/art/tab_voice_off.png
    ${BRAMWELTON_DIR}/resources/art/tab_rhythm_on.png
    ${BRAMWELTON_DIR}/resources/art/tab_rhythm_off.png
    ${BRAMWELTON_DIR}/resources/art/tab_record_on.png
    ${BRAMWELTON_DIR}/resources/art/tab_record_off.png
    ${BRAMWELTON_DIR}/resources/art/tab_education_on.png
    ${BRAMWELTON_DIR}/resources/art/tab_education_off.png
    ${BRAMWELTON_DIR}/resources/art/button_global.png
    ${BRAMWELTON_DIR}/resources/art/button_about.png
    ${BRAMWELTON_DIR}/resources/art/connect.png
    ${BRAMWELTON_DIR}/resources/art/home.png
    ${BRAMWELTON_DIR}/resources/art/bluetooth.png)
# The record page (tools/art_record.py).
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/art/record_background.jpg
    ${BRAMWELTON_DIR}/resources/art/record_record_off.png
    ${BRAMWELTON_DIR}/resources/art/record_record_on.png
    ${BRAMWELTON_DIR}/resources/art/record_stop_off.png
    ${BRAMWELTON_DIR}/resources/art/record_stop_on.png
    ${BRAMWELTON_DIR}/resources/art/record_play_off.png
    ${BRAMWELTON_DIR}/resources/art/record_play_on.png
    ${BRAMWELTON_DIR}/resources/art/record_save_off.png
    ${BRAMWELTON_DIR}/resources/art/record_save_on.png
    ${BRAMWELTON_DIR}/resources/art/record_load_off.png
    ${BRAMWELTON_DIR}/resources/art/record_load_on.png
    ${BRAMWELTON_DIR}/resources/art/record_metronome_off.png
    ${BRAMWELTON_DIR}/resources/art/record_metronome_on.png
    ${BRAMWELTON_DIR}/resources/art/record_tempo_off.png
    ${BRAMWELTON_DIR}/resources/art/record_tempo_on.png)

# Made by tools/art_rhythm.py (called from make_art.py): the rhythm page and tempo panel.
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/art/rhythm_background.jpg
    ${BRAMWELTON_DIR}/resources/art/rhythm_play.png
    ${BRAMWELTON_DIR}/resources/art/rhythm_stop.png
    ${BRAMWELTON_DIR}/resources/art/metronome_off.png
    ${BRAMWELTON_DIR}/resources/art/metronome_on.png
    ${BRAMWELTON_DIR}/resources/art/metronome_on2.png
    ${BRAMWELTON_DIR}/resources/art/metronome_setup_off.png
    ${BRAMWELTON_DIR}/resources/art/metronome_setup_on.png
    ${BRAMWELTON_DIR}/resources/art/tempo_minus.png
    ${BRAMWELTON_DIR}/resources/art/tempo_plus.png
    ${BRAMWELTON_DIR}/resources/art/tempo_tap.png
    ${BRAMWELTON_DIR}/resources/art/tempo_level.png
    ${BRAMWELTON_DIR}/resources/art/tempo_cap_left.png
    ${BRAMWELTON_DIR}/resources/art/tempo_cap_right.png
    ${BRAMWELTON_DIR}/resources/art/tempo_field.png
    ${BRAMWELTON_DIR}/resources/art/metronome_panel.jpg
    ${BRAMWELTON_DIR}/resources/art/panel_close.png
    ${BRAMWELTON_DIR}/resources/art/meter_2_2_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_2_2_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_1_4_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_1_4_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_2_4_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_2_4_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_3_4_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_3_4_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_4_4_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_4_4_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_5_4_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_5_4_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_6_4_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_6_4_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_3_8_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_3_8_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_6_8_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_6_8_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_7_8_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_7_8_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_9_8_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_9_8_on.png
    ${BRAMWELTON_DIR}/resources/art/meter_12_8_off.png
    ${BRAMWELTON_DIR}/resources/art/meter_12_8_on.png)

# The voice page and its chooser, by tools/art_voice.py.
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/art/mode_main_on.png
    ${BRAMWELTON_DIR}/resources/art/mode_split_on.png
    ${BRAMWELTON_DIR}/resources/art/mode_split_off.png
    ${BRAMWELTON_DIR}/resources/art/mode_layer_on.png
    ${BRAMWELTON_DIR}/resources/art/mode_layer_off.png
    ${BRAMWELTON_DIR}/resources/art/mode_twin_on.png
    ${BRAMWELTON_DIR}/resources/art/mode_twin_off.png
    ${BRAMWELTON_DIR}/resources/art/voicebuttonshow.png
    ${BRAMWELTON_DIR}/resources/art/speaker.png
    ${BRAMWELTON_DIR}/resources/art/keyboard88.png
    ${BRAMWELTON_DIR}/resources/art/voicewindowselect.jpg
    ${BRAMWELTON_DIR}/resources/art/chooser_close.png)
include(${BRAMWELTON_DIR}/resources/art/global_files.cmake)
# The education page (tools/art_education.py).
list(APPEND BRAMWELTON_RESOURCES
    ${BRAMWELTON_DIR}/resources/art/edu_play_off.png
    ${BRAMWELTON_DIR}/resources/art/edu_play_on.png
    ${BRAMWELTON_DIR}/resources/art/edu_stop_off.png
    ${BRAMWELTON_DIR}/resources/art/edu_stop_on.png
    ${BRAMWELTON_DIR}/resources/art/hand_left_off.png
    ${BRAMWELTON_DIR}/resources/art/hand_left_on.png
    ${BRAMWELTON_DIR}/resources/art/hand_right_off.png
    ${BRAMWELTON_DIR}/resources/art/hand_right_on.png
    ${BRAMWELTON_DIR}/resources/art/score_cover.png)
