/*
 * Delegates to the runtime's number writer, fixing its form to JSON.
 */
#include "cli/JsonNumber.h"

namespace numora::cli {

char* WriteJsonNumber(Decimal number, char* out) {
  return WriteNumber(number, kJsonForm, out);
}

}  // namespace numora::cli
