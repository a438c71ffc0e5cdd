# The Windows packages in dist/: the stripped executable zipped, and its
# installer (Debian's nsis). The executable needs no DLL beside it.
find_program(MINGW_STRIP NAMES x86_64-w64-mingw32-strip REQUIRED)
find_program(MAKENSIS makensis REQUIRED)
set(POOLBRIDGE_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
set(package_dir ${CMAKE_BINARY_DIR}/package)
set(package_name PoolBridge-${PROJECT_VERSION})
set(POOLBRIDGE_SETUP ${POOLBRIDGE_DIST_DIR}/${package_name}-setup.exe)
set(zip ${POOLBRIDGE_DIST_DIR}/${package_name}-win64.zip)
set(stripped ${package_dir}/poolbridge.exe)

add_custom_command(OUTPUT ${stripped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}
    COMMAND ${MINGW_STRIP} -o ${stripped} $<TARGET_FILE:poolbridge>
    DEPENDS poolbridge
    COMMENT "Stripping poolbridge.exe"
    VERBATIM)
add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${POOLBRIDGE_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E chdir ${package_dir}
        ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip poolbridge.exe
    DEPENDS ${stripped}
    COMMENT "Packing ${package_name}-win64.zip"
    VERBATIM)
add_custom_command(OUTPUT ${POOLBRIDGE_SETUP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${POOLBRIDGE_DIST_DIR}
    COMMAND ${MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION} -DEXE=${stripped}
        -DOUTFILE=${POOLBRIDGE_SETUP} ${PROJECT_SOURCE_DIR}/windows/installer.nsi
    DEPENDS ${stripped} ${PROJECT_SOURCE_DIR}/windows/installer.nsi
    COMMENT "Making ${package_name}-setup.exe"
    VERBATIM)
add_custom_target(dist ALL DEPENDS ${zip} ${POOLBRIDGE_SETUP})
