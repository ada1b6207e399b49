/*
 * Runs the application object and hands its result back as exit status.
 */
#include "kelvoapp.h"

int main(int argc, char** argv)
{
    CkelvoApp theApp;
    return theApp.Run(argc, argv);
}
