#include "engine/Arithmetic.h"

#include "runtime/Text.h"

namespace numora {

Function FunctionNamed(std::u16string_view name) {
  if (name.size() != 3)
    return Function::None;
  const char16_t lower[3] = {LowerCase(name[0]), LowerCase(name[1]), LowerCase(name[2])};
  const std::u16string_view folded(lower, 3);
  if (folded == u"sin")
    return Function::Sin;
  if (folded == u"cos")
    return Function::Cos;
  if (folded == u"tan")
    return Function::Tan;
  return Function::None;
}

}  // namespace numora
