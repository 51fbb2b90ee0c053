# The sample data. Included by the build, it makes the target game_data, which runs the
# generators of tools/ on the recipes of data/ and assembles the data folder
# (build/GameFolder/) and the program folder's files (build/bin/). Run as a script
# (cmake -DZOR_STEP=assemble ... -P ZorData.cmake) it does the assembling step itself.

# ---- The assembling step, run by the build -------------------------------------------
if(CMAKE_SCRIPT_MODE_FILE)
    if(NOT ZOR_STEP STREQUAL "assemble")
        message(FATAL_ERROR "ZorData.cmake: unknown step \"${ZOR_STEP}\"")
    endif()
    # The data folder is made afresh, so that nothing a recipe no longer makes stays in it.
    file(REMOVE_RECURSE ${DATA_FOLDER})
    file(MAKE_DIRECTORY ${DATA_FOLDER} ${PROGRAM_FOLDER})
    file(COPY ${SOURCE}/GameFolder/ DESTINATION ${DATA_FOLDER})
    foreach(_part IN ITEMS pictures sound music demos)
        if(EXISTS ${GEN}/${_part}/GameFolder)
            file(COPY ${GEN}/${_part}/GameFolder/ DESTINATION ${DATA_FOLDER})
        endif()
        if(EXISTS ${GEN}/${_part}/bin)
            file(REMOVE_RECURSE ${PROGRAM_FOLDER}/Splash)
            file(COPY ${GEN}/${_part}/bin/ DESTINATION ${PROGRAM_FOLDER})
        endif()
    endforeach()
    file(COPY ${GEN}/fonts-game/ DESTINATION ${DATA_FOLDER}/Data/Fonts)
    file(COPY ${GEN}/Zelmora.zw DESTINATION ${DATA_FOLDER}/Data)
    file(COPY ${SOURCE}/program/ DESTINATION ${PROGRAM_FOLDER})
    # Debug copies of the server exchange that earlier builds' test runs left in the
    # program folder; the exchange writes them into the save folder now.
    file(GLOB _exchange_dumps ${PROGRAM_FOLDER}/SendNEWs.xml ${PROGRAM_FOLDER}/LoadNEWs.xml
        ${PROGRAM_FOLDER}/online_score_*.xml)
    if(_exchange_dumps)
        file(REMOVE ${_exchange_dumps})
    endif()
    return()
endif()

if(ZOR_FUZZ)
    return()
endif()

set(ZOR_DATA_SOURCE ${CMAKE_SOURCE_DIR}/data)
set(ZOR_DATA_GEN ${CMAKE_BINARY_DIR}/gen)
set(ZOR_DATA_FOLDER ${CMAKE_BINARY_DIR}/GameFolder)
set(ZOR_PROGRAM_FOLDER ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(ZOR_DEJAVU_FOLDER /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of the DejaVu TrueType fonts")

# ---- Fonts: one line of data/art/Fonts.txt each ---------------------------------------
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZOR_DATA_SOURCE}/art/Fonts.txt)
file(STRINGS ${ZOR_DATA_SOURCE}/art/Fonts.txt _font_lines)
set(_font_outputs "")
foreach(_line IN LISTS _font_lines)
    string(STRIP "${_line}" _line)
    if(_line STREQUAL "" OR _line MATCHES "^#")
        continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" _fields "${_line}")
    list(LENGTH _fields _count)
    if(_count LESS 4 OR _count GREATER 5)
        message(FATAL_ERROR "data/art/Fonts.txt: \"${_line}\" is not: name height font.ttf game|art [chars]")
    endif()
    list(GET _fields 0 _name)
    list(GET _fields 1 _height)
    list(GET _fields 2 _ttf)
    list(GET _fields 3 _place)
    if(NOT _place MATCHES "^(game|art)$")
        message(FATAL_ERROR "data/art/Fonts.txt: \"${_line}\": the place must be game or art")
    endif()
    if(_name IN_LIST _font_names)
        message(FATAL_ERROR "data/art/Fonts.txt: the font ${_name} is made twice")
    endif()
    list(APPEND _font_names ${_name})
    set(_chars "")
    if(_count EQUAL 5)
        list(GET _fields 4 _range)
        set(_chars --chars ${_range})
    endif()
    set(_dir ${ZOR_DATA_GEN}/fonts-${_place})
    add_custom_command(OUTPUT ${_dir}/${_name}.xml ${_dir}/${_name}.png
        COMMAND ZorFontMaker ${ZOR_DEJAVU_FOLDER}/${_ttf} ${_height} ${_name} ${_dir} ${_chars}
        DEPENDS ZorFontMaker ${ZOR_DATA_SOURCE}/art/Fonts.txt
        COMMENT "Making the font ${_name}" VERBATIM)
    list(APPEND _font_outputs ${_dir}/${_name}.xml ${_dir}/${_name}.png)
endforeach()

# ---- Pictures, sounds and music: every recipe of a kind in one run --------------------
file(GLOB _picture_recipes CONFIGURE_DEPENDS ${ZOR_DATA_SOURCE}/art/*.xml)
list(FILTER _picture_recipes EXCLUDE REGEX "/(Sound|Music)\\.xml$")
add_custom_command(OUTPUT ${ZOR_DATA_GEN}/pictures.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZOR_DATA_GEN}/pictures
    COMMAND ZorPictureMaker --out ${ZOR_DATA_GEN}/pictures --fonts ${ZOR_DATA_GEN}/fonts-game
        --fonts ${ZOR_DATA_GEN}/fonts-art ${_picture_recipes}
    COMMAND ${CMAKE_COMMAND} -E touch ${ZOR_DATA_GEN}/pictures.stamp
    DEPENDS ZorPictureMaker ${_picture_recipes} ${_font_outputs}
    COMMENT "Drawing the pictures" VERBATIM)

set(_generated ${ZOR_DATA_GEN}/pictures.stamp)
foreach(_kind IN ITEMS Sound Music)
    set(_recipe ${ZOR_DATA_SOURCE}/art/${_kind}.xml)
    string(TOLOWER ${_kind} _dir)
    if(EXISTS ${_recipe} AND TARGET Zor${_kind}Maker)
        add_custom_command(OUTPUT ${ZOR_DATA_GEN}/${_dir}.stamp
            COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZOR_DATA_GEN}/${_dir}
            COMMAND Zor${_kind}Maker --out ${ZOR_DATA_GEN}/${_dir} ${_recipe}
            COMMAND ${CMAKE_COMMAND} -E touch ${ZOR_DATA_GEN}/${_dir}.stamp
            DEPENDS Zor${_kind}Maker ${_recipe}
            COMMENT "Making the ${_dir}" VERBATIM)
        list(APPEND _generated ${ZOR_DATA_GEN}/${_dir}.stamp)
    endif()
endforeach()

# ---- The demo files of the instructions window, from the first shop's scene ----------
set(_demo_inputs ${ZOR_DATA_SOURCE}/GameFolder/Data/XMLS/Scene1.xml ${ZOR_DATA_SOURCE}/art/Shop1Scene.xml
    ${ZOR_DATA_SOURCE}/art/Shop1Persons.xml)
add_custom_command(OUTPUT ${ZOR_DATA_GEN}/demos.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZOR_DATA_GEN}/demos
    COMMAND ZorDemoMaker --out ${ZOR_DATA_GEN}/demos ${_demo_inputs}
    COMMAND ${CMAKE_COMMAND} -E touch ${ZOR_DATA_GEN}/demos.stamp
    DEPENDS ZorDemoMaker ${_demo_inputs}
    COMMENT "Writing the demo files" VERBATIM)
list(APPEND _generated ${ZOR_DATA_GEN}/demos.stamp)

# ---- The window file: the fragments joined in name order ------------------------------
file(GLOB _window_fragments CONFIGURE_DEPENDS ${ZOR_DATA_SOURCE}/windows/*.zw)
list(SORT _window_fragments)
add_custom_command(OUTPUT ${ZOR_DATA_GEN}/Zelmora.zw
    COMMAND ZorWindowJoiner --out ${ZOR_DATA_GEN}/Zelmora.zw ${_window_fragments}
    DEPENDS ZorWindowJoiner ${_window_fragments}
    COMMENT "Joining the window file" VERBATIM)

# ---- The data folder, the program folder's files and the archive ----------------------
file(GLOB_RECURSE _hand_written CONFIGURE_DEPENDS ${ZOR_DATA_SOURCE}/GameFolder/* ${ZOR_DATA_SOURCE}/program/*)
add_custom_command(OUTPUT ${ZOR_DATA_GEN}/game_data.stamp ${ZOR_PROGRAM_FOLDER}/game.zxc
    COMMAND ${CMAKE_COMMAND} -DZOR_STEP=assemble -DSOURCE=${ZOR_DATA_SOURCE} -DGEN=${ZOR_DATA_GEN}
        -DDATA_FOLDER=${ZOR_DATA_FOLDER} -DPROGRAM_FOLDER=${ZOR_PROGRAM_FOLDER}
        -P ${CMAKE_SOURCE_DIR}/cmake/ZorData.cmake
    COMMAND ZorPack ${ZOR_DATA_FOLDER} ${ZOR_PROGRAM_FOLDER}/game.zxc
    COMMAND ${CMAKE_COMMAND} -E touch ${ZOR_DATA_GEN}/game_data.stamp
    DEPENDS ZorPack ${CMAKE_SOURCE_DIR}/cmake/ZorData.cmake ${_hand_written} ${_generated} ${_font_outputs}
        ${ZOR_DATA_GEN}/Zelmora.zw
    COMMENT "Assembling the data folder and packing game.zxc" VERBATIM)
add_custom_target(game_data ALL DEPENDS ${ZOR_DATA_GEN}/game_data.stamp)

# ---- The generators' tests and the check of the data ----------------------------------
if(ZOR_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    include(GoogleTest)
    file(GLOB _tools_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/tools/*.cpp)
    if(_tools_tests)
        add_executable(tools_tests ${_tools_tests})
        target_link_libraries(tools_tests PRIVATE engine_interface engine_graphics engine_core
            GTest::gtest GTest::gmock GTest::gtest_main)
        target_include_directories(tools_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
        target_compile_definitions(tools_tests PRIVATE ZOR_DATA_SOURCE="${ZOR_DATA_SOURCE}"
            ZOR_DATA_GEN="${ZOR_DATA_GEN}" ZOR_DATA_FOLDER="${ZOR_DATA_FOLDER}/"
            ZOR_GOLDEN_FOLDER="${CMAKE_BINARY_DIR}/golden/")
        add_dependencies(tools_tests game_data)
        gtest_discover_tests(tools_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    endif()
endif()
