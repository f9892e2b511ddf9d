target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/app/Dataclass.cpp
    ${BRAMWELTON_DIR}/src/app/combox_floatinf_windows.cpp
    ${BRAMWELTON_DIR}/src/app/Settingwindow.cpp)
