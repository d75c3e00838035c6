/*
 * Passes every call on to one owned Parser, which keeps the listing pointer and the outcome that
 * the returned references refer to.
 */
#include "engine/MathParser.h"

#include "engine/Parser.h"

namespace numora {

MathParser::MathParser(TokenListing* listing) : parser_(std::make_unique<Parser>()) {
  parser_->SetListing(listing);
}

// Defaulted here because unique_ptr's deleter needs the complete Parser, which the header only
// forward-declares.
MathParser::~MathParser() = default;

void MathParser::SetListing(TokenListing* listing) {
  parser_->SetListing(listing);
}

const Outcome& MathParser::Parse(std::u16string_view entry, const Answer& answer) {
  return parser_->Parse(entry, answer);
}

const Outcome& MathParser::ParseWithSteps(std::u16string_view entry, StepsView& steps,
                                          const Answer& answer) {
  return parser_->ParseWithSteps(entry, steps, answer);
}

const Outcome& MathParser::last() const {
  return parser_->last();
}

}  // namespace numora
