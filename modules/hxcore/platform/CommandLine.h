#pragma once

// The process's arguments, kept from the entry point for every reader of options.
class CommandLine {
public:
    static CommandLine& GetInstance();

    // The vector is not copied: it must outlive every query (main's argv does).
    void Set(int count, const char* const* arguments);
    int GetCount() const { return mCount; }
    bool IsSet() const { return mSet; }
    // Null for an index outside the arguments.
    const char* GetArgument(int index) const;
    // Exact, case-sensitive match against every argument, the program path included.
    bool HasArgument(const char* text) const;
    // The value after the first argument equal to flag (atoi rules, out of range clamped);
    // false and value untouched when the flag is absent or last.
    bool GetIntArgument(const char* flag, int& value) const;

private:
    CommandLine() = default;

    int mCount = 0;
    const char* const* mArguments = nullptr;
    bool mSet = false;
};
