#pragma once

// The commands of 更多运算, computed exactly from the operands as written
// (0.1 is 1/10) and each double the nearest to its exact value: the form's
// side of them, which keeps GMP and FLINT out of every header of the form.

#include "resultrecord.h"

#include <string>
#include <vector>

// The commands of 更多运算: ResultCommand::Subtract to Eigenvalues.
using MoreCommand = kelvo::ResultCommand;

struct MoreResult
{
    enum class Status {
        Matrix,  // values and exact hold the result grid
        Number,  // message is the box's text, number its value
        Refused, // message is the error box's text
        Notice,  // message is an information box's text, nothing else shows
        Nothing, // refused without a word, as a size out of range is
    };
    Status status = Status::Nothing;
    std::vector<std::vector<double>> values;     // the nearest doubles
    std::vector<std::vector<std::string>> exact; // "3/5"; "" where the value is not rational
    double number = 0;
    std::string message;
};

// operands: the first and second operands' cell texts, row by row; the
// selected one is operands[selected] for a command of one operand.
// decimal: the number in a box is written as a decimal (else an integer).
MoreResult ComputeMore(MoreCommand command,
                       const std::vector<std::vector<std::vector<std::string>>>& operands,
                       int selected, const std::string& parameter, bool decimal);

// The 参数 field's meaning for the command: "k", "n" or "" (not used).
const char* ParameterName(MoreCommand command);
