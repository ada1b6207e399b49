#pragma once

// One piece of exact work for a result, beside the window: from the
// operands as written (0.1 is 1/10) to everything the result needs, its
// exact outcome (kept with the result for the page, 历史 and the copies),
// the nearest doubles of a command of 更多运算, its box or its refusal.
// Qt-free; the form's side of the exact arithmetic, which keeps GMP and
// FLINT out of every header of the form.

#include "resultrecord.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvo::exact {
class StopToken;
}

// The commands of 更多运算: ResultCommand::Subtract to Exponential.
using MoreCommand = kelvo::ResultCommand;

// What a command read when it was chosen.
struct WorkOrder
{
    kelvo::ResultCommand command = kelvo::ResultCommand::Transpose;
    std::vector<kelvo::TextGrid> operands; // those the command reads, in order
    std::vector<int> names;                // each one's number: 1 (矩阵1) or 2 (矩阵2)
    std::string parameter;                 // 参数, for 数乘 and 矩阵的幂
    bool decimal = false;                  // a number in a box is written as a decimal
};

struct WorkResult
{
    enum class Status {
        Matrix,  // values (更多运算) and the cells' exact texts hold the result grid
        Number,  // message is the box's text, number its value
        Refused, // message is the error box's text
        Notice,  // message is an information box's text, nothing else shows
        Nothing, // no exact result (an operand cell is no plain finite decimal)
        Stopped, // asked to stop first
    };
    Status status = Status::Nothing;
    std::vector<std::vector<double>> values;     // the nearest doubles
    std::vector<std::vector<std::string>> exact; // "3/5"; "" where not rational
    std::vector<std::vector<std::string>> latex; // "\frac{3}{5}"; "" where not rational
    double number = 0;
    std::string message;
    std::shared_ptr<const kelvo::exact::Outcome> outcome;
};

// The whole of a command's exact work; looks at stop between its steps.
WorkResult Work(const WorkOrder& order, const kelvo::exact::StopToken& stop);

// The outcome of a result as recorded (one of 历史 read from its file): the
// same work, none where the record is no result a command could have made.
std::shared_ptr<const kelvo::exact::Outcome> WorkOut(const kelvo::ResultRecord& record,
                                                     const kelvo::exact::StopToken& stop);

// Frees what the exact work left in the calling thread's caches: a pool's
// thread calls it after each piece of work.
void ReleaseWorkCaches();
