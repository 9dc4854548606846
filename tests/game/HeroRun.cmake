# Plays the test level headless from its recording and checks the run ended cleanly with no error
# logged, the results file shows the hero's charge, and the hero walked to the right wall while its one
# blast set off the three barrels as a chain. Run by ctest with GAME (the program) and RESULTS (a scratch
# folder), from the build folder that holds DATA/PC.
file(REMOVE_RECURSE ${RESULTS})
execute_process(
  COMMAND ${GAME} -headless -testrun -harness -duration 16 -fixeddt 0.016666668 -results ${RESULTS}
  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log TIMEOUT 240)
if(NOT status EQUAL 0 OR NOT log MATCHES "Test run ended after")
  message(FATAL_ERROR "the test run failed (${status}):\n${log}")
endif()
if(log MATCHES "ERROR!")
  message(FATAL_ERROR "the test run logged errors:\n${log}")
endif()
file(READ ${RESULTS}/test_results.xml results)
if(NOT results MATCHES "<Object Name=\"PlayerObject\">\n(\t\t<Variable [^\n]*\n)*\t\t<Variable Name=\"Charge\" Type=\"Int\"")
  message(FATAL_ERROR "the results show no charge of the hero:\n${results}")
endif()
if(NOT results MATCHES "<Object Name=\"PlayerObject\">\n\t\t<Variable Name=\"Position\" Type=\"Vector3\" X=\"1[5-7]\\."
   OR results MATCHES "test_barrel")
  message(FATAL_ERROR "the hero did not walk to the wall through the barrels:\n${results}")
endif()
