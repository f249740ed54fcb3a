// fuzz/harness.h: runs velt on one fuzzer input written to a scratch file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace velt::fuzz {

// Writes Data to <scratch>/<Name> and runs the whole program on it with the
// given options followed by the file's path. Every file left in the scratch
// folder (the input and all outputs) is removed afterwards, so no run sees
// another's files. Returns velt's exit status.
int RunOnFile(std::initializer_list<const char*> Options, const char* Name, const uint8_t* Data, size_t Size);

// As above; before the scratch folder is cleared, the files the run wrote
// as <scratch>/<OutputNames> are read into *Outputs, one string each (empty
// for a file there is not).
int RunOnFile(std::initializer_list<const char*> Options, const char* Name, const uint8_t* Data, size_t Size,
              std::initializer_list<const char*> OutputNames, std::vector<std::string>* Outputs);

// Writes Data to <scratch>/<Name> for the next RunOnFile to read (removed
// with that run's files) and returns the file's path.
std::string WriteScratchFile(const char* Name, const uint8_t* Data, size_t Size);

// The scratch folder of this process (created on first use).
const char* ScratchFolder();

// The table of Data with its header patched so that the fuzzer spends its
// time in the AML: the signature becomes Signature unless it already names
// a definition block, and the length field is set to the table's size.
// Shorter than a header: the bytes as they are.
std::vector<uint8_t> AsDefinitionBlock(const uint8_t* Data, size_t Size, const char* Signature);

// Erases the first line of *Text from Mark on (to its end, without the line
// end): a line, such as one with the time of the run, that two runs of the
// same input need not share.
void DropLineFrom(std::string* Text, const char* Mark);

}  // namespace velt::fuzz
