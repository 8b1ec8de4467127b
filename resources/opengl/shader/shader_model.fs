#version 330 core

out vec4 FragColor;

void main()
{
    FragColor = vec4(0.0, 0.0, 0.72, 1.0);
}
