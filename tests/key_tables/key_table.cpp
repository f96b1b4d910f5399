/*
 * A function-local static, so registrations in any file find it built.
 */
#include "key_table.h"

namespace keytables {

std::map<QString, KeyTable>& recorded() {
    static std::map<QString, KeyTable> tables;
    return tables;
}

} // namespace keytables
