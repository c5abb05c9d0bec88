#pragma once
// Where a lower layer must call a higher one, the call goes through a slot of calls that
// the higher module fills when the program starts (its `<Module>_ProvideCalls`), so the
// lower module neither includes nor links the higher one. The call keeps its name: the
// seam's header defines it as a forwarder to the slot. A call whose slot nobody filled
// is a fault of the program's start-up: it ends the program naming the call.

[[noreturn]] void Seam_Missing(const char* call);

// The filled slot, or the end of the program.
template <class Fn>
Fn* Seam_Call(Fn* slot, const char* call)
{
    if (!slot)
        Seam_Missing(call);
    return slot;
}
