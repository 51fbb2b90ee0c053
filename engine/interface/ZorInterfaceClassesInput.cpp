/*
 * Registers the concrete input widgets by class name, leaving out their abstract slider and grid
 * bases.
 */
#include "engine/interface/ZorInterfaceClassesInput.h"

namespace {
template <class T> void RegisterOnce() {
    if (!ClassReg->GetClassByName(T::StaticClassName))
        ClassReg->RegisterClass<T>();
}
} // namespace

void InitializeZorInputClasses() {
    // Without a registry the call returns silently, having entered nothing.
    if (!ClassReg)
        return;
    RegisterOnce<TZorMemo>();
    RegisterOnce<TZorEdit>();
    RegisterOnce<TZorSlider>();
    RegisterOnce<TZorGrid>();
    RegisterOnce<TZorSliderPlus>();
    RegisterOnce<TZorGridPlus>();
    RegisterOnce<TZorTree>();
}
