/*
 * Registers the framework's classes in one call by running each listed module's own registration
 * function, so that form files can name these classes when they are loaded.
 */
#include "framework/framework_classes.h"

#include "framework/container_panel.h"
#include "framework/demo_form.h"
#include "framework/form_data.h"
#include "framework/nc_manager.h"
#include "framework/painted_controls.h"
#include "framework/region_control.h"
#include "framework/region_picture.h"
#include "framework/regions.h"
#include "framework/sx_form.h"

namespace qva {

void RegisterFrameworkClasses() {
    RegisterRegionClasses();
    RegisterRegionPictureClasses();
    RegisterPaintedControlClasses();
    RegisterFrameClasses();
    RegisterSXFormClasses();
    RegisterNCManagerClasses();
    RegisterFormDataClasses();
    RegisterDemoFormClasses();
}

}  // namespace qva
