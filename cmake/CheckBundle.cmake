# cmake -DBUNDLE_DIR=DIR -DBUNDLE_ENTRIES=a,b,c -P CheckBundle.cmake: fails
# naming the first entry of the bundle's file list that DIR lacks.
string(REPLACE "," ";" entries "${BUNDLE_ENTRIES}")
foreach(entry ${entries})
  if(NOT EXISTS "${BUNDLE_DIR}/${entry}")
    message(FATAL_ERROR "The bundle lacks ${entry} (listed in cmake/TennisBundle.cmake)")
  endif()
endforeach()
