# Template databases made once per build from db/; tests copy them instead of running the scripts again.
set(KIVO_DB_DIR "${CMAKE_BINARY_DIR}/db")
set(KIVO_SCHEMA_DB "${KIVO_DB_DIR}/schema.fdb")
set(KIVO_DEMO_DB "${KIVO_DB_DIR}/demo.fdb")
# The embedded engine's lock folder of this build: the template databases and the tests share no
# locks with a running demo or another build's tests (a stuck process there stops no test here).
set(KIVO_FIREBIRD_LOCK "${CMAKE_BINARY_DIR}/firebird-lock")
set(KIVO_DB_SOURCES "${CMAKE_SOURCE_DIR}/db/schema.sql" "${CMAKE_SOURCE_DIR}/db/demo.sql" "${CMAKE_SOURCE_DIR}/scripts/create-db")

add_custom_command(
  OUTPUT ${KIVO_SCHEMA_DB}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${KIVO_SCHEMA_DB}
  COMMAND ${CMAKE_COMMAND} -E env "FIREBIRD_LOCK=${KIVO_FIREBIRD_LOCK}" "${CMAKE_SOURCE_DIR}/scripts/create-db" ${KIVO_SCHEMA_DB}
  DEPENDS ${KIVO_DB_SOURCES}
  COMMENT "Creating the empty template database")
add_custom_command(
  OUTPUT ${KIVO_DEMO_DB}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${KIVO_DEMO_DB}
  COMMAND ${CMAKE_COMMAND} -E env "FIREBIRD_LOCK=${KIVO_FIREBIRD_LOCK}" "${CMAKE_SOURCE_DIR}/scripts/create-db" --demo ${KIVO_DEMO_DB}
  DEPENDS ${KIVO_DB_SOURCES}
  COMMENT "Creating the demo template database")
add_custom_target(kivo_template_dbs ALL DEPENDS ${KIVO_SCHEMA_DB} ${KIVO_DEMO_DB})
