# cmake -P script: lays out one portable program folder (see res/CMakeLists.txt).
# In: SRC (res/), PROG (sound|clip), DEST (the program folder).
file(MAKE_DIRECTORY ${DEST}/languages ${DEST}/images)
if(EXISTS ${SRC}/${PROG}/setting.ini AND NOT EXISTS ${DEST}/setting.ini)
  file(COPY ${SRC}/${PROG}/setting.ini DESTINATION ${DEST})
endif()
file(GLOB langs ${SRC}/${PROG}/languages/*.ini)
if(langs)
  file(COPY ${langs} DESTINATION ${DEST}/languages)
endif()
file(GLOB images ${SRC}/common/images/* ${SRC}/${PROG}/images/*)
if(images)
  file(COPY ${images} DESTINATION ${DEST}/images)
endif()
