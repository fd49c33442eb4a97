# Included by this folder's CMakeLists.txt: generates the GBK tables of StringUtility from the
# system's iconv CP936 mapping at build time and adds them to client_utility.
set(tessaly_gbk_tables ${CMAKE_CURRENT_BINARY_DIR}/GbkTables.cpp)
add_custom_command(
  OUTPUT ${tessaly_gbk_tables}
  COMMAND tessaly_gbkgen ${tessaly_gbk_tables}
  DEPENDS tessaly_gbkgen
  COMMENT "Generating the GBK tables from iconv CP936"
  VERBATIM)
target_sources(client_utility PRIVATE ${tessaly_gbk_tables})
