target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/app/Application.cpp
    ${BRAMWELTON_DIR}/src/app/MainComponent.cpp
    ${BRAMWELTON_DIR}/src/app/MainWindow.cpp
    ${BRAMWELTON_DIR}/src/app/MyStyle.cpp
    ${BRAMWELTON_DIR}/src/app/StandInPages.cpp
    ${BRAMWELTON_DIR}/src/app/USBchosewindow.cpp)
include(${BRAMWELTON_DIR}/src/app/sources_ui.cmake OPTIONAL)
